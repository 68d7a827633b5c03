#pragma once
// The catalogue's texts (TextCatalogue.h) as the windows show them, in the
// game's language.

#include "TextCatalogue.h"

#include <QString>

#include <initializer_list>

namespace pw {

inline QString uiText(TextId id)
{
    return QString::fromStdString(text(id));
}

inline QString uiText(TextId id, std::initializer_list<TextArg> args)
{
    return QString::fromStdString(text(id, args));
}

}  // namespace pw
