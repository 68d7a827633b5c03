#include "BackgroundJobs.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace pw {

namespace {
std::atomic<int> jobsRunning{0};
}  // namespace

// Where a job's result goes: the BackgroundJobs on the window's thread, or
// nowhere once it is gone. The lock keeps it from going while a result is
// being posted to it; Qt drops what is posted to an object that is then
// destroyed.
struct BackgroundJobs::Mailbox {
    std::mutex mutex;
    QObject* receiver = nullptr;
};

BackgroundJobs::BackgroundJobs(QObject* parent) : QObject(parent), mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->receiver = this;
}

BackgroundJobs::~BackgroundJobs()
{
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->receiver = nullptr;
}

void BackgroundJobs::run(Job job)
{
    ++jobsRunning;
    std::thread([mailbox = mailbox_, job = std::move(job)]() mutable {
        Result result = job();
        {
            std::lock_guard lock(mailbox->mutex);
            if (mailbox->receiver && result)
                QMetaObject::invokeMethod(mailbox->receiver, std::move(result), Qt::QueuedConnection);
        }
        // Whatever the job held goes here, on its own thread.
        job = nullptr;
        result = nullptr;
        --jobsRunning;
    }).detach();
}

int BackgroundJobs::running()
{
    return jobsRunning.load();
}

}  // namespace pw
