#pragma once
// Driving the From Headings dialog as a user does.

#include <QComboBox>
#include <QString>

#include <gtest/gtest.h>

#include "forms/dialogs/frmHeadings.h"

// Picks the ready rule (or "pattern") named `name` in the dialog's list.
inline void chooseRule(frmHeadings& dialog, const QString& name) {
    auto* rules = dialog.findChild<QComboBox*>("rules");
    const int index = rules->findData(name);
    ASSERT_GE(index, 0) << name.toStdString();
    rules->setCurrentIndex(index);
    emit rules->activated(index);
}
