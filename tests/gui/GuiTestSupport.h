#pragma once
// A fresh workspace for each GUI test: its own temporary folder, the settings store,
// the per-user data folder and Error.log redirected into it and empty, and scripted prompts installed
// so that nothing modal can block.
//
//     class FrameTest : public GuiTest {};
//     TEST_F(FrameTest, ...) { prompts.expect(ScriptedPrompts::Message)...; file("a.pdb"); }
//
//     class Cases : public GuiTestBase<::testing::TestWithParam<Case>> {};

#include "ScriptedPrompts.h"
#include "service/cGlobError.h"
#include "service/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

template <class Base = ::testing::Test>
class GuiTestBase : public Base {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        redirectSettings(file("settings"));
        qputenv("XDG_DATA_HOME", file("data").toLocal8Bit());
        cGlobError::setDefaultLogLocation(temp.path());
    }

    // A path inside the test's temporary folder.
    QString file(const QString& name) const { return QDir(temp.path()).filePath(name); }

    QTemporaryDir temp;
    ScriptedPrompts prompts;

private:
    PromptsInstalled m_installed{prompts};
};

using GuiTest = GuiTestBase<>;
