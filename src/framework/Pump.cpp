/*
 * Runs Qt's event loop over all pending events, then returns.
 */
#include "framework/Pump.h"

#include <QCoreApplication>

void Pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
