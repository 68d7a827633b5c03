#pragma once
// Work that must not hold up the window's thread (reading a large picture
// takes seconds), run on threads of its own. A job returns what is to happen
// with its result, which then runs on the window's thread, between other
// events, as long as the BackgroundJobs that started it still exists.
//
// Nothing ever waits for a job: a window that closes while its jobs run
// goes at once, and what those jobs return later goes nowhere. A job must
// therefore own everything it uses (copies, shared pointers), never borrow
// from its window.

#include <QObject>

#include <functional>
#include <memory>

namespace pw {

class BackgroundJobs : public QObject {
    Q_OBJECT
public:
    using Result = std::function<void()>;  // runs on the window's thread
    using Job = std::function<Result()>;   // runs on a thread of its own

    explicit BackgroundJobs(QObject* parent = nullptr);
    ~BackgroundJobs() override;

    void run(Job job);

    // Jobs started by any BackgroundJobs that have not finished yet, whether
    // or not their results still have somewhere to go. The game's end does
    // not wait for them (see app/game/main.cpp); tests do.
    static int running();

    struct Mailbox;

private:
    std::shared_ptr<Mailbox> mailbox_;
};

}  // namespace pw
