#include "LibraryMessages.h"

#include <tiffio.h>

#include <dav1d/dav1d.h>
#include <dlfcn.h>

#include <cerrno>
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

// A damaged AVIF can make libheif hand the decoder a piece of data of no
// bytes. The decoder refuses it with a complaint printed straight to standard
// error (no log takes that one), and libheif then keeps the data's reference
// for ever. Such data is refused here instead, quietly, and let go; libheif
// reports the refusal as the decoder's error.
extern "C" int dav1d_send_data(Dav1dContext* context, Dav1dData* data)
{
    using Send = int (*)(Dav1dContext*, Dav1dData*);
    using Unref = void (*)(Dav1dData*);
    static const auto decoderSend = reinterpret_cast<Send>(::dlsym(RTLD_NEXT, "dav1d_send_data"));
    static const auto decoderUnref = reinterpret_cast<Unref>(::dlsym(RTLD_NEXT, "dav1d_data_unref"));
    if (data && data->data && data->sz == 0) {
        if (decoderUnref)
            decoderUnref(data);
        return DAV1D_ERR(EINVAL);
    }
    return decoderSend ? decoderSend(context, data) : DAV1D_ERR(ENOSYS);
}
