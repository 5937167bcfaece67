#pragma once
// The base of the small modal forms. The caller fills a form, shows it modally through
// Prompts, reads Cancel and the form's own fields, and destroys it. OK hides the form with
// Cancel False; Cancel, Escape and the title bar's close box hide it with Cancel True.
// Each time the form is shown it centres itself on the main window, outer sizes.

#include <QDialog>
#include <QString>

class QPushButton;

class ModalForm : public QDialog {
    Q_OBJECT

public:
    // The buttons made by createOkButton and createCancelButton.
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    // False only after OK hid the form.
    bool Cancel = true;

    // The close box and Escape act as the Cancel button.
    void reject() override;

protected:
    // A fixed form of `widthTwips` by `heightTwips` titled `caption`, with a close box but
    // no minimise or maximise buttons.
    ModalForm(QWidget* parent, const QString& caption, int widthTwips, int heightTwips);

    // The OK button (the default button, "&OK" unless the form names it otherwise) and the
    // "&Cancel" button, wired to cmdOk_Click and cmdCancel_Click. A form creates them where
    // its layout wants them, so that they take their place in the tab order.
    QPushButton* createOkButton(const QString& caption = QStringLiteral("&OK"));
    QPushButton* createCancelButton();

    // Cancel = False and hide; the modal show answers Accepted. A form that checks its
    // input first overrides this and calls it once the input is good.
    virtual void cmdOk_Click();
    // Cancel = True and hide; the modal show answers Rejected.
    virtual void cmdCancel_Click();

    void showEvent(QShowEvent* event) override;
};
