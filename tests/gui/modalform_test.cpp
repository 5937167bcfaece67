// The base of the modal forms: OK, Cancel, Escape and a form that checks its input first.

#include "GuiTestSupport.h"
#include "forms/dialogs/ModalForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// A form whose OK, named otherwise, goes through only once `ready` is set.
class CheckingForm : public ModalForm {
public:
    explicit CheckingForm(QWidget* parent = nullptr) : ModalForm(parent, "Checking", 3000, 1500) {
        createOkButton("&Find Next");
        createCancelButton();
    }

    bool ready = false;
    int refused = 0;

protected:
    void cmdOk_Click() override {
        if (ready) ModalForm::cmdOk_Click();
        else ++refused;
    }
};

TEST(ModalFormTest, OkHidesOnlyWhenTheFormAllowsAndEscapeCancels) {
    CheckingForm form;
    EXPECT_EQ(form.windowTitle(), "Checking");
    EXPECT_EQ(form.cmdOk->text(), "&Find Next");
    EXPECT_TRUE(form.cmdOk->isDefault());
    EXPECT_EQ(form.cmdCancel->text(), "&Cancel");
    EXPECT_TRUE(form.Cancel);

    form.show();
    form.cmdOk->click();
    EXPECT_EQ(form.refused, 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Cancel);

    form.ready = true;
    form.cmdOk->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Cancel);
    EXPECT_EQ(form.result(), QDialog::Accepted);

    form.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Cancel);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

}  // namespace
