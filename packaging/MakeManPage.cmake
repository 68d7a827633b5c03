# Writes the section 6 man page of a program from its own --help, compressed
# as Debian wants it:
#   cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=x.h2m -DVERSION=0.77 -DPAGE=out/x.6 -P MakeManPage.cmake
# gives out/x.6.gz. The .h2m file adds what the help text leaves out (the
# one-line summary, files, see also).
set(ENV{ASAN_OPTIONS} detect_leaks=0)
set(ENV{LC_ALL} C.UTF-8)
get_filename_component(dir "${PAGE}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
execute_process(COMMAND "${HELP2MAN}" --no-info --section=6 --version-string=${VERSION} --include=${INCLUDE}
                        --output=${PAGE} "${PROGRAM}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man could not write the man page of ${PROGRAM}")
endif()
# A list written without blanks after its commas ("rank,picture,class,...")
# is one long word to groff, which then cannot fill the line and warns; a
# zero-width break point after each such comma lets it break there. Request
# lines (starting with "." or "'") are left as they are.
execute_process(COMMAND sed -i -e "/^[.']/!s/,\\([^ ]\\)/,\\\\:\\1/g" "${PAGE}" RESULT_VARIABLE failed)
if(NOT failed)
  execute_process(COMMAND gzip -9nf "${PAGE}" RESULT_VARIABLE failed)
endif()
if(failed)
  message(FATAL_ERROR "could not finish the man page ${PAGE}")
endif()
