#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "toolkit/Prompts.h"

// Prompts for a benchmark: every message answered OK, no file chosen, no dialog shown,
// progress never seen. A benchmark overrides what its command asks.
class BenchPrompts : public Prompts {
public:
    Answer message(QWidget*, const QString&, const QString&, Icon, Buttons) override { return Answer::Ok; }
    QString inputBox(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(QWidget*, const FileDialog&, bool) override { return {}; }
    SaveChoice chooseSaveFile(QWidget*, const FileDialog&) override { return {}; }
    int showModal(QDialog*) override { return 0; }
    std::unique_ptr<Progress> progress(QWidget*, const QString&, int, bool) override {
        struct Unseen : Progress {
            bool advance(int) override { return true; }
        };
        return std::make_unique<Unseen>();
    }
    void showHelp(QWidget*, const QString&) override {}
    bool controlKeyDown() override { return false; }
};
