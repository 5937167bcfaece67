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

    // Each pair shows one text twice: lblName(0) and lblVersion(1) in dark blue over their
    // white copies lblName(1) and lblVersion(0), set 30 twips right and down.
    QLabel* lblName[2];
    QLabel* lblVersion[2];
    QLabel* lblCompany;
    QPushButton* cmdCancel;
    QLabel* Image1;

protected:
    // Centres the box on the main window, outer sizes, each time it is shown.
    void showEvent(QShowEvent* event) override;

private:
    void cmdCancel_Click();
};
