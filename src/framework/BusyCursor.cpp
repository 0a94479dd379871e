/*
 * Each guard pushes an override cursor when built and pops it when destroyed; NormalCursor does
 * both only if an override cursor was already set.
 */
#include "framework/BusyCursor.h"

#include <QApplication>
#include <QCursor>

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

NormalCursor::NormalCursor() : set_(QApplication::overrideCursor() != nullptr) {
    if (set_) {
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
}

NormalCursor::~NormalCursor() {
    if (set_) {
        QApplication::restoreOverrideCursor();
    }
}
