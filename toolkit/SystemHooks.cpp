#include "SystemHooks.h"

#include "DesktopBell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <mutex>

namespace pw {

namespace {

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
    prepareFallback();
    desktopBell().ring();
}

void endProgram()
{
    QCoreApplication::exit(0);
}

void SystemHooks::ringBeep() const
{
    if (beep)
        beep();
    else
        systemBeep();
}

void SystemHooks::endTheProgram() const
{
    if (endProgram)
        endProgram();
    else
        pw::endProgram();
}

}  // namespace pw
