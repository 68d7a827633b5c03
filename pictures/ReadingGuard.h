#pragma once
// Every reading of a picture file (a warrior, a preview, the reference
// decode) runs through here: the libraries are kept quiet, and whatever a
// reader or a library throws (out of memory included) becomes the file's
// refusal with a reason, never the end of the game, the terminal tool or a
// league.

#include "LibraryMessages.h"
#include "PictureReaders.h"

#include <exception>
#include <new>
#include <string>

namespace pw::picture {

template <class Read>
SampleOutcome guardedReading(Read&& read)
{
    quietPictureLibraries();
    try {
        return read();
    } catch (const std::bad_alloc&) {
        return failure(PictureError::TooLarge, "not enough memory to read the picture");
    } catch (const std::exception& e) {
        return failure(PictureError::Corrupt, oneLine(std::string("the picture cannot be read: ") + e.what()));
    } catch (...) {
        return failure(PictureError::Corrupt, "the picture cannot be read");
    }
}

}  // namespace pw::picture
