/*
 * Parses media-control command strings and carries them out on SynthSession objects, kept in a map
 * by lower-cased alias. send holds the mutex for a whole command: split breaks the text into
 * words, the verb picks a branch, and each branch checks its words before touching a session, so a
 * refused command changes nothing. close stops a session and hands it to retire, which destroys it
 * on a helper thread. writeReply copies reply text into the caller's buffer and reports when it
 * had to cut it short.
 */
#include "MciCommandLayer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace pw {

namespace {

// Takes the string by value and lowers it in place; the unsigned char cast keeps std::tolower
// defined for bytes above 127.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Parallel vectors: quoted[i] records whether text[i] was in quotes, so a quoted word is never
// taken as a verb or keyword.
struct Words {
    std::vector<std::string> text;
    std::vector<bool> quoted;
};

// Splits at blanks; "..." is one word (blanks kept, quotes dropped), in which
// "" stands for one quote character. A quote left open, or one glued to
// other characters, makes the command malformed.
std::optional<Words> split(const std::string& command)
{
    Words w;
    std::size_t i = 0;
    while (i < command.size()) {
        if (isBlank(command[i])) {
            ++i;
            continue;
        }
        if (command[i] == '"') {
            std::string word;
            std::size_t at = i + 1;
            for (;;) {
                const std::size_t quote = command.find('"', at);
                if (quote == std::string::npos) return std::nullopt;
                word.append(command, at, quote - at);
                // A doubled quote adds one quote and scanning resumes after both; e.g. the text "a
                // ""b"" c" gives the single word a "b" c.
                if (quote + 1 < command.size() && command[quote + 1] == '"') {
                    word += '"';
                    at = quote + 2;
                    continue;
                }
                // A closing quote must end the command or be followed by a blank, so "x"y is
                // refused rather than split.
                if (quote + 1 < command.size() && !isBlank(command[quote + 1])) return std::nullopt;
                i = quote + 1;
                break;
            }
            w.text.push_back(std::move(word));
            w.quoted.push_back(true);
            continue;
        }
        std::size_t end = i;
        while (end < command.size() && !isBlank(command[end])) {
            if (command[end] == '"') return std::nullopt;
            ++end;
        }
        w.text.push_back(command.substr(i, end - i));
        w.quoted.push_back(false);
        i = end;
    }
    return w;
}

// Whenever a buffer exists, at most replyLength - 1 characters and a NUL are written; e.g.
// "stopped" with replyLength 5 leaves "stop" and returns kReplyTooShort. Empty text counts as
// fitting even with a null buffer.
int writeReply(char* reply, int replyLength, const std::string& text)
{
    if (reply && replyLength > 0) {
        const std::size_t room = static_cast<std::size_t>(replyLength) - 1;
        const std::size_t n = std::min(room, text.size());
        std::memcpy(reply, text.data(), n);
        reply[n] = '\0';
    }
    const bool fits = reply && replyLength > 0 && text.size() < static_cast<std::size_t>(replyLength);
    return (fits || text.empty()) ? mci::kOk : mci::kReplyTooShort;
}

int openFailureNumber(music::OpenFailure failure)
{
    switch (failure) {
    case music::OpenFailure::None: return mci::kOk;
    case music::OpenFailure::FileNotFound: return mci::kFileNotFound;
    case music::OpenFailure::NotMidiFile: return mci::kNotMidiFile;
    case music::OpenFailure::NoSoundFont: return mci::kNoSoundFont;
    case music::OpenFailure::NoAudioDevice: return mci::kNoAudioDevice;
    case music::OpenFailure::SynthFailure: return mci::kSynthFailure;
    }
    return mci::kSynthFailure;
}

}  // namespace

MciCommandLayer::MciCommandLayer(MciLayerOptions options) : options_(std::move(options))
{
    music::quietAudioLibraries();
}

MciCommandLayer::~MciCommandLayer()
{
    // Joins the helper thread of the last close, so it never outlives the layer.
    for (std::thread& t : retiring_) t.join();
}

// A closed piece is already silent; taking its synthesizer apart (the audio
// thread, the sound font's samples, the memory handed back to the system)
// takes tens of milliseconds, which the window thread need not wait for.
void MciCommandLayer::retire(std::unique_ptr<music::SynthSession> session)
{
    // Joining first keeps at most one thread in retiring_; the lambda owns the session, so its
    // destructor runs on the new thread.
    for (std::thread& t : retiring_) t.join();  // long done, as a rule
    retiring_.clear();
    retiring_.emplace_back([s = std::move(session)]() mutable { s.reset(); });
}

std::size_t MciCommandLayer::openCount() const
{
    std::lock_guard lock(mutex_);
    return open_.size();
}

music::SynthSession* MciCommandLayer::find(const std::string& alias)
{
    // Does not lock: it is reached only from send and renderOffline, which already hold mutex_.
    const auto it = open_.find(lower(alias));
    return it == open_.end() ? nullptr : it->second.get();
}

int MciCommandLayer::open(const std::vector<std::string>& words, const std::vector<bool>& quoted)
{
    // open PATH, then "type sequencer" and "alias NAME" in either order.
    if (words.size() != 6) return mci::kBadWord;
    std::string type, alias;
    // Words 2-3 and 4-5 are key and value pairs; e.g. for open x alias m type sequencer, alias is
    // set on the first pass and type on the second. A quoted key becomes "" and matches neither
    // key, and a repeated key or an empty value is refused.
    for (std::size_t i = 2; i + 1 < words.size(); i += 2) {
        const std::string key = quoted[i] ? std::string() : lower(words[i]);
        std::string* slot = key == "type" ? &type : (key == "alias" ? &alias : nullptr);
        if (!slot || !slot->empty() || words[i + 1].empty()) return mci::kBadWord;
        *slot = words[i + 1];
    }
    if (type.empty() || alias.empty()) return mci::kBadWord;
    if (lower(type) != "sequencer") return mci::kUnsupported;
    if (find(alias)) return mci::kAliasInUse;

    music::SynthOptions synth;
    synth.backend = options_.backend;
    synth.soundFontPaths = options_.soundFontPaths;
    synth.audioDriver = options_.audioDriver;
    synth.audioDevice = options_.audioDevice;
    synth.sampleRate = options_.sampleRate;
    synth.periodFrames = options_.periodFrames;
    synth.periods = options_.periods;
    synth.loadInBackground = options_.loadInBackground;
    music::OpenFailure failure = music::OpenFailure::None;
    auto session = music::SynthSession::open(words[1], synth, failure);
    if (!session) return openFailureNumber(failure);
    open_.emplace(lower(alias), std::move(session));
    return mci::kOk;
}

int MciCommandLayer::send(const std::string& command, char* reply, int replyLength)
{
    std::lock_guard lock(mutex_);
    const std::optional<Words> parsed = split(command);
    if (!parsed) return mci::kBadWord;
    const std::vector<std::string>& w = parsed->text;
    // A first word in quotes is never taken as a verb, even when it reads like one.
    if (w.empty() || parsed->quoted[0]) return mci::kUnknownCommand;
    const std::string verb = lower(w[0]);

    // The buffer is cleared to "" only on success; an error leaves it as it was.
    auto noReply = [&](int result) {
        if (result == mci::kOk) writeReply(reply, replyLength, "");
        return result;
    };

    if (verb == "open") return noReply(open(w, parsed->quoted));

    if (verb == "play") {
        // The alias is checked before the start position, so an unknown alias yields kAliasNotOpen
        // even with a start other than 0.
        if (w.size() != 4 || lower(w[2]) != "from") return mci::kBadWord;
        music::SynthSession* s = find(w[1]);
        if (!s) return mci::kAliasNotOpen;
        if (w[3] != "0") return mci::kUnsupported;
        if (s->playFromStart()) return noReply(mci::kOk);
        // Only NoAudioDevice gets its own number; any other setup failure, a missing sound font
        // included, reports kSynthFailure.
        return s->setUpFailure() == music::OpenFailure::NoAudioDevice ? mci::kNoAudioDevice : mci::kSynthFailure;
    }
    if (verb == "stop" || verb == "close") {
        if (w.size() != 2) return mci::kBadWord;
        const auto it = open_.find(lower(w[1]));
        if (it == open_.end()) return mci::kAliasNotOpen;
        it->second->stop();
        if (verb == "close") {
            retire(std::move(it->second));
            open_.erase(it);
        }
        return noReply(mci::kOk);
    }
    if (verb == "status") {
        if (w.size() != 3) return mci::kBadWord;
        music::SynthSession* s = find(w[1]);
        if (!s) return mci::kAliasNotOpen;
        if (lower(w[2]) != "mode") return mci::kUnsupported;
        // The reply is the only result, so any replyLength below 8 returns kReplyTooShort.
        return writeReply(reply, replyLength, s->playing() ? "playing" : "stopped");
    }
    return mci::kUnknownCommand;
}

int MciCommandLayer::renderOffline(const std::string& alias, int frames, std::vector<float>& left,
                                   std::vector<float>& right)
{
    std::lock_guard lock(mutex_);
    music::SynthSession* s = find(alias);
    if (!s) return mci::kAliasNotOpen;
    if (!s->offline() || frames < 0) return mci::kUnsupported;
    left.assign(static_cast<std::size_t>(frames), 0.0f);
    right.assign(static_cast<std::size_t>(frames), 0.0f);
    return s->render(frames, left.data(), right.data()) ? mci::kOk : mci::kSynthFailure;
}

int mciSendString(const std::string& command, char* reply, int replyLength)
{
    // Built on first use with default options; its destruction at process exit joins any retiring
    // thread.
    static MciCommandLayer layer;
    return layer.send(command, reply, replyLength);
}

}  // namespace pw
