/*
 * Writes and reads warrior lines. writeWarriorLine puts a picture's path, size, mtime and warrior
 * on one JSON line. parseWarriorLine checks such a line with Qt's JSON parser: fileNameBytes turns
 * the picture text back into the path's bytes, and each warrior number goes through the kFields
 * table of names, members and highest values. loadWarriorLines passes every non-blank line of
 * every file through parseWarriorLine and keeps the good ones in a map keyed by path, which both
 * sorts the result and lets a later line for a path replace an earlier one.
 */
#include "WarriorLines.h"

#include "JsonWriter.h"
#include "WarriorJson.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>

namespace pw {

namespace {

// Picks one to four bytes by the size of the code point. For example, U+00E9 is below 0x800, so it
// takes two bytes: 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The bytes of a file name as JSON wrote it: UTF-8, with each stray byte
// as the escape \udc80..\udcff. Nothing for a text no file name can be.
std::optional<std::string> fileNameBytes(const QString& text)
{
    std::string out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // A valid high/low pair is joined first, so its low half is never read as an escape, even
        // when it lies in DC80..DCFF.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += char(u - 0xDC00);
        } else if (QChar::isSurrogate(u) || u == 0) {
            return std::nullopt;
        } else {
            appendUtf8(out, u);
        }
    }
    // An empty picture text names no file.
    if (out.empty())
        return std::nullopt;
    return out;
}

// The highest value each number can take for a warrior made from a picture
// (all fifteen bytes 255: level 15, and the largest class bonus, 80).
struct Field {
    const char* name;
    std::int16_t WarriorStatus::*member;
    int highest;
};
// The bounds work out to hp 4125, attack 965, defense (4*885)/5 + 80 = 788, and intelligence and
// agility 650 each. All fit in int16_t, so the cast in parseWarriorLine cannot wrap.
constexpr Field kFields[] = {
    {"type", &WarriorStatus::type, 9},
    {"level", &WarriorStatus::level, 15},
    {"hp", &WarriorStatus::hp, 3 * 5 * 255 + 20 * 15},
    {"attack", &WarriorStatus::attack, 3 * 255 + 8 * 15 + 80},
    {"defense", &WarriorStatus::defense, (4 * (3 * 255 + 8 * 15)) / 5 + 80},
    {"intelligence", &WarriorStatus::intelligence, 2 * 255 + 4 * 15 + 80},
    {"agility", &WarriorStatus::agility, 2 * 255 + 4 * 15 + 80},
};

}  // namespace

void writeWarriorLine(std::ostream& out, const std::string& path, std::uint64_t size, std::int64_t mtime,
                      const WarriorStatus& warrior, const WarriorTypeTable& table)
{
    JsonWriter json(out);
    json.beginObject(true);
    json.key("picture").value(path);
    json.key("size").value(size);
    json.key("mtime").value(mtime);
    json.key("warrior");
    writeWarriorJson(json, warrior, table);
    json.endObject();
    json.finish();
}

WarriorLine parseWarriorLine(std::string_view line)
{
    WarriorLine out;
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(line.data(), qsizetype(line.size())), &error);
    // The checks run in order and return at the first failure, so a line carries exactly one
    // reason: the first one met.
    if (error.error != QJsonParseError::NoError) {
        out.error = "not JSON: " + error.errorString().toStdString();
        return out;
    }
    if (!doc.isObject()) {
        out.error = "not a JSON object";
        return out;
    }
    const QJsonObject object = doc.object();
    const QJsonValue picture = object.value(QStringLiteral("picture"));
    if (!picture.isString()) {
        out.error = "no \"picture\" text";
        return out;
    }
    const auto path = fileNameBytes(picture.toString());
    if (!path) {
        out.error = "\"picture\" is no file name";
        return out;
    }
    const QJsonValue warrior = object.value(QStringLiteral("warrior"));
    if (!warrior.isObject()) {
        out.error = "no \"warrior\" object";
        return out;
    }
    const QJsonObject w = warrior.toObject();
    // Every one of the seven members must be present. A missing member reads as undefined and
    // fails isDouble. 3.0 passes as 3; 2.5, -1, a text such as "3", and a value above the field's
    // highest are refused.
    for (const Field& f : kFields) {
        const QJsonValue v = w.value(QLatin1String(f.name));
        const double number = v.toDouble(-1);
        if (!v.isDouble() || number != std::floor(number) || number < 0 || number > f.highest) {
            out.error = std::string("the warrior's \"") + f.name + "\" is not a whole number from 0 to "
                        + std::to_string(f.highest);
            return out;
        }
        out.warrior.*f.member = static_cast<std::int16_t>(number);
    }
    // The path is stored only once every number has passed, so a line with a non-empty error never
    // carries a picture.
    out.picture = *path;
    return out;
}

std::vector<LeaguePicture> loadWarriorLines(const std::vector<std::string>& files, std::vector<SkippedEntry>& skipped)
{
    // Keyed by the path's bytes. A repeated path overwrites its entry, so the last line read wins,
    // and iteration comes out in byte order.
    std::map<std::string, WarriorStatus> warriors;
    for (const std::string& file : files) {
        std::ifstream opened;
        // "-" reads standard input. Naming it twice gives nothing the second time, because
        // std::cin is already at its end.
        std::istream* in = &std::cin;
        if (file != "-") {
            opened.open(file, std::ios::binary);
            if (!opened) {
                // errno still holds the reason the failed open set.
                skipped.push_back({file, std::string("cannot be read: ") + std::strerror(errno)});
                continue;
            }
            in = &opened;
        }
        // Counts every line, blank ones included, so FILE:LINE matches the line's place in the
        // file.
        std::uint64_t number = 0;
        for (std::string line; std::getline(*in, line);) {
            ++number;
            // Lines of only blanks, tabs or carriage returns are passed over without an entry in
            // skipped.
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            WarriorLine parsed = parseWarriorLine(line);
            if (!parsed.error.empty())
                skipped.push_back({file + ":" + std::to_string(number), parsed.error});
            else
                warriors[std::move(parsed.picture)] = parsed.warrior;
        }
        // bad() means the stream failed while reading, unlike a normal end of file. Warriors from
        // the lines read before the failure are still kept.
        if (in->bad())
            skipped.push_back({file, "could not be read to the end"});
    }
    std::vector<LeaguePicture> out;
    out.reserve(warriors.size());
    // The map's order makes the result sorted by path whatever order the files and lines came in.
    for (auto& [path, warrior] : warriors)
        out.push_back({path, warrior});
    return out;
}

}  // namespace pw
