#include "SystemHooks.h"

#include "DesktopBell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

namespace pw {

namespace {
std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}
std::function<void()>& endHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Where the bell's thread sends an X bell when it cannot play a sound: an
// object of the window thread that goes with the application, so nothing is
// posted to an application that is already gone.
std::mutex fallbackMutex;
QObject* fallbackReceiver = nullptr;

void xBellOnWindowThread()
{
    std::lock_guard lock(fallbackMutex);
    if (fallbackReceiver)
        QMetaObject::invokeMethod(fallbackReceiver, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

music::DesktopBell& desktopBell()
{
    static music::DesktopBell bell({}, xBellOnWindowThread);
    return bell;
}

void prepareFallback()
{
    std::lock_guard lock(fallbackMutex);
    if (fallbackReceiver || !QCoreApplication::instance()) return;
    fallbackReceiver = new QObject(QCoreApplication::instance());
    QObject::connect(fallbackReceiver, &QObject::destroyed, [] {
        std::lock_guard lock(fallbackMutex);
        fallbackReceiver = nullptr;
    });
}
}  // namespace

void systemBeep()
{
    if (beepHandler()) {
        beepHandler()();
        return;
    }
    prepareFallback();
    desktopBell().ring();
}

void endProgram()
{
    if (endHandler())
        endHandler()();
    else
        QCoreApplication::exit(0);
}

std::function<void()> setBeepHandler(std::function<void()> handler)
{
    return std::exchange(beepHandler(), std::move(handler));
}

std::function<void()> setEndProgramHandler(std::function<void()> handler)
{
    return std::exchange(endHandler(), std::move(handler));
}

}  // namespace pw
