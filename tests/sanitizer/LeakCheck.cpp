// Leaks on purpose, for the check that LeakSanitizer's suppressions hold back
// only the leaks they name (check_leak_suppressions.sh):
//
//   leak_check         leaks nothing
//   leak_check ours    leaks a block of its own
//   leak_check dbus    leaks a block that libdbus allocated, as the game's
//                      D-Bus thread does

#include <cstdio>
#include <cstring>

#include <dlfcn.h>

namespace {

// The only pointer to each block lives here until it is dropped.
char* volatile held = nullptr;

[[gnu::noinline]] void dropOurs()
{
    held = new char[1032];
    held[0] = 1;
    held = nullptr;
}

[[gnu::noinline]] bool dropLibdbus()
{
    // Loaded at run time: Qt's D-Bus module does the same, and no headers
    // are needed. It stays loaded, so the report can name it.
    void* library = ::dlopen("libdbus-1.so.3", RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "leak_check: %s\n", ::dlerror());
        return false;
    }
    // A message that is never unreferenced: its blocks are allocated inside
    // libdbus, as the read buffer of the game's D-Bus thread is.
    using NewSignal = void* (*)(const char*, const char*, const char*);
    const auto newSignal = reinterpret_cast<NewSignal>(::dlsym(library, "dbus_message_new_signal"));
    if (!newSignal)
        return false;
    held = static_cast<char*>(newSignal("/picture/warriors", "picture.warriors.Check", "Leak"));
    const bool made = held != nullptr;
    held = nullptr;
    return made;
}

}  // namespace

int main(int argc, char* argv[])
{
    const char* what = argc > 1 ? argv[1] : "";
    if (std::strcmp(what, "ours") == 0)
        dropOurs();
    else if (std::strcmp(what, "dbus") == 0 && !dropLibdbus())
        return 2;
    return 0;
}
