#pragma once
// The About box: the product name, the version, the year and the maker's name, and the
// program's icon. The caller creates it, shows it modally through Prompts and destroys
// it; OK only hides it. Every box reads the clock and the settings afresh when created.

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

    // The name and the version in dark blue, each over a white copy of itself, its shadow,
    // set 30 twips right and down.
    QLabel* lblName;
    QLabel* lblNameShadow;
    QLabel* lblVersion;
    QLabel* lblVersionShadow;
    QLabel* lblCompany;
    QPushButton* cmdOk;
    // The program's icon.
    QLabel* imgIcon;

protected:
    // Centres the box on the main window, outer sizes, each time it is shown.
    void showEvent(QShowEvent* event) override;

private:
    void cmdOk_Click();
};
