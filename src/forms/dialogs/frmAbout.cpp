#include "forms/dialogs/frmAbout.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

#include "service/Settings.h"
#include "forms/dialogs/AppIcon.h"
#include "forms/dialogs/DialogPlacement.h"
#include "toolkit/twips.h"

namespace {

const QColor kDarkBlue(0, 0, 128);

struct TwipsRect {
    int left, top, width, height;
};

struct LabelStyle {
    TwipsRect place;
    QColor colour;
    double points;
    bool bold;
};

QRect toPixels(const TwipsRect& r) {
    return QRect(twips::toPixelsX(r.left), twips::toPixelsY(r.top), twips::toPixelsX(r.width),
                 twips::toPixelsY(r.height));
}

// A label with a transparent background and centred text.
QLabel* addLabel(QWidget* parent, const QString& text, const LabelStyle& style) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(toPixels(style.place));
    // Each text and its shadow are centred in rectangles of equal width that lie 30 twips apart,
    // so the texts also stand 30 twips apart.
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // With no background fill, a label on top does not hide the white copy beneath it.
    label->setAutoFillBackground(false);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    label->setFont(font);
    return label;
}

QString versionText() {
    return QStringLiteral("v%1.%2.%3").arg(QUILLET_VERSION_MAJOR).arg(QUILLET_VERSION_MINOR).arg(QUILLET_VERSION_PATCH);
}

QString makerLine() {
    // When no Maker is stored, the line names "the Quillet developers".
    const QString maker = GetSetting("Settings", "Maker", "the Quillet developers");
    return QStringLiteral("© %1 %2").arg(QDate::currentDate().year()).arg(maker);
}

}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About - Quillet");
    makeFixedDialog(*this, 4980, 2190);

    // The white copies come first, so that the dark blue texts lie over them.
    lblNameShadow = addLabel(this, "Quillet", {{0, 300, 4995, 375}, Qt::white, 13.5, true});
    lblName = addLabel(this, "Quillet", {{-30, 270, 4995, 375}, kDarkBlue, 13.5, true});
    lblVersionShadow = addLabel(this, versionText(), {{300, 810, 4335, 375}, Qt::white, 12, true});
    lblVersion = addLabel(this, versionText(), {{270, 780, 4335, 375}, kDarkBlue, 12, true});
    lblCompany = addLabel(this, makerLine(), {{900, 1230, 3150, 315}, kDarkBlue, 9.75, false});

    cmdOk = new QPushButton("&OK", this);
    cmdOk->setGeometry(toPixels({1815, 1680, 1300, 375}));
    cmdOk->setDefault(true);

    imgIcon = new QLabel(this);
    imgIcon->setGeometry(toPixels({30, 1680, 480, 480}));
    // The pixmap is taken at the label's pixel size, so the icon supplies whichever of its sizes
    // fits best.
    imgIcon->setPixmap(appIcon().pixmap(imgIcon->size()));

    connect(cmdOk, &QPushButton::clicked, this, &frmAbout::cmdOk_Click);
}

void frmAbout::showEvent(QShowEvent* event) {
    centreOnMainWindow(*this);
    QDialog::showEvent(event);
}

void frmAbout::cmdOk_Click() {
    accept();
}
