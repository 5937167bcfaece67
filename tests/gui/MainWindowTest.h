#pragma once
// A GUI test on a shown main window, with documents written by the format core.
//
//     class BookmarksTest : public MainWindowTest {};
//     TEST_F(BookmarksTest, ...) { open({write("a", {"Alpha", "text", {}, {}})}); w->... }

#include <QFile>
#include <QtTest/QTest>

#include <memory>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "core/document.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"

// The document stored at `path`, read by the format core.
inline pdb::Document readBack(const QString& path) {
    auto read = pdb::readDocument(QFile::encodeName(path).toStdString());
    EXPECT_TRUE(read.ok()) << path.toStdString();
    return read.ok() ? read->document : pdb::Document{};
}

// "caption@position" for each bookmark row, in list order.
inline QStringList bookmarkRows(const Grid& grid) {
    QStringList rows;
    for (int r = 1; r < grid.Rows(); ++r) rows << grid.TextMatrix(r, 1) + "@" + grid.TextMatrix(r, 2);
    return rows;
}

// "text|offset|length|target|document" for each link row, in list order.
inline QStringList linkRows(const Grid& grid) {
    QStringList rows;
    for (int r = 1; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= 5; ++c) cells << grid.TextMatrix(r, c);
        rows << cells.join('|');
    }
    return rows;
}

class MainWindowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        showNewWindow();
    }

    // A fresh window in place of the one there was, for each case of a table.
    void showNewWindow() {
        w.reset();
        w = std::make_unique<frmQuillet>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    // Writes `doc` as NAME.pdb in the test's folder.
    QString write(const char* name, const pdb::Document& doc) {
        const QString path = file(QString::fromLatin1(name) + ".pdb");
        EXPECT_TRUE(pdb::writeDocument(QFile::encodeName(path).toStdString(), doc).ok());
        return path;
    }

    // The Open command answered with `paths`.
    void open(const QStringList& paths) {
        prompts.expect(ScriptedPrompts::Open).givingFiles(paths);
        w->actions().openAction->trigger();
    }

    // A left click on a data cell as the user makes it: the press gives the grid the focus
    // and moves the current cell, the release raises the click.
    void clickCell(Grid* grid, int row, int col) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row - 1, col)).center());
    }

    std::unique_ptr<frmQuillet> w;
};
