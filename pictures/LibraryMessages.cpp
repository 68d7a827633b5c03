#include "LibraryMessages.h"

#include <tiffio.h>

#include <dav1d/dav1d.h>
#include <dlfcn.h>

#include <mutex>

namespace pw::picture {
namespace {

void dropAv1DecoderLog(void*, const char*, va_list) {}

}  // namespace

void quietPictureLibraries()
{
    static std::once_flag quietened;
    std::call_once(quietened, [] {
        // The readers' own libtiff handles keep their messages (see
        // TiffSampler); any other handle's are dropped.
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandlerExt(nullptr);
        TIFFSetWarningHandlerExt(nullptr);
    });
}

std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    while (!text.empty() && (text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

}  // namespace pw::picture

// The AV1 decoder (dav1d) prints its complaints about damaged data to
// standard error unless whoever sets it up gives it a log of its own, and
// libheif does not. libheif asks the decoder for its default settings
// through this function; the program's own definition comes first in the
// lookup, takes the decoder's defaults and adds a log that drops everything.
// libheif's own error then says what went wrong.
extern "C" void dav1d_default_settings(Dav1dSettings* settings)
{
    using Defaults = void (*)(Dav1dSettings*);
    static const auto decoderDefaults = reinterpret_cast<Defaults>(::dlsym(RTLD_NEXT, "dav1d_default_settings"));
    if (decoderDefaults)
        decoderDefaults(settings);
    settings->logger.cookie = nullptr;
    settings->logger.callback = pw::picture::dropAv1DecoderLog;
}
