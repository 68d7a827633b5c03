#pragma once
// Names and numbers inside a text: the text holds "{name}" where a value
// goes, so each language puts it where its word order wants it.

#include <initializer_list>
#include <string>
#include <string_view>

namespace pw {

struct TextArg {
    std::string_view name;  // without the braces
    std::string value;
};

// The pattern with each "{name}" of the arguments replaced by its value, in
// one pass: a value that itself holds "{...}" (a file name, say) is never
// read as a placeholder. A "{" that opens no known name stays as it is.
std::string fillPlaceholders(std::string_view pattern, std::initializer_list<TextArg> args);

}  // namespace pw
