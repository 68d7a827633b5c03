/*
 * Fills each "{name}" by scanning the pattern once, left to right, so a substituted value is never
 * scanned again. It copies the text up to each "{", then either appends a matching argument's
 * value or copies the brace alone. For example, "a {x} b" with x = "1" gives "a 1 b".
 */
#include "Placeholders.h"

namespace pw {

std::string fillPlaceholders(std::string_view pattern, std::initializer_list<TextArg> args)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t open = pattern.find('{', at);
        if (open == std::string_view::npos) {
            out.append(pattern.substr(at));
            break;
        }
        out.append(pattern.substr(at, open - at));
        const std::size_t close = pattern.find('}', open + 1);
        const TextArg* found = nullptr;
        if (close != std::string_view::npos) {
            const std::string_view name = pattern.substr(open + 1, close - open - 1);
            for (const TextArg& arg : args) {
                if (arg.name == name) {
                    found = &arg;
                    break;
                }
            }
        }
        if (found) {
            out += found->value;
            at = close + 1;
        } else {
            out += '{';
            // Resuming just after the "{" lets "{{name}" still fill its inner placeholder. An
            // unclosed "{" or an unknown name is copied as it stands.
            at = open + 1;
        }
    }
    return out;
}

}  // namespace pw
