/*
 * Presents a pdb::LinkCheck that the dialog owns: one row per checked link with the broken links
 * first, and a summary that counts them. The summary also names the files that could not be
 * checked and the names shared across documents. Each row keeps the index of its link in the
 * check, so chosenLink can map the current row back to a document path and a pdb::Link whatever
 * order the rows are in. Show Link is the OK button. It is enabled only while a row is current,
 * and activating a row acts like pressing it.
 */
#include "forms/dialogs/frmCheckLinks.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "forms/dialogs/DialogPlacement.h"
#include "toolkit/AnsiText.h"

namespace {

enum Column { DocumentColumn, LinkColumn, TargetColumn, StateColumn };
// The row's index into LinkCheck::links.
constexpr int kLinkIndexRole = Qt::UserRole;

QString fileName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

}  // namespace

frmCheckLinks::frmCheckLinks(QWidget* parent, pdb::LinkCheck check)
    : ModalForm(parent, QStringLiteral("Check Links"), 9000, 5700), m_check(std::move(check)) {
    buildControls();
    listLinks();
}

void frmCheckLinks::buildControls() {
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::PlainText);
    placeTwips(m_summary, 120, 120, 8760, 615);

    m_links = new QTreeWidget(this);
    m_links->setObjectName(QStringLiteral("links"));
    m_links->setRootIsDecorated(false);
    m_links->setAllColumnsShowFocus(true);
    m_links->setHeaderLabels({QStringLiteral("Document"), QStringLiteral("Link"), QStringLiteral("Target"),
                              QStringLiteral("State")});
    // The state takes the room the other columns leave; they are fitted once the rows are in.
    m_links->header()->setStretchLastSection(true);
    placeTwips(m_links, 120, 780, 8760, 4200);

    QPushButton* show = createOkButton(QStringLiteral("&Show Link"));
    placeTwips(show, 6330, 5130, 1215, 375);
    placeTwips(createCancelButton(), 7665, 5130, 1215, 375);
    // The button stays disabled until a row becomes current, which listLinks does when there is at
    // least one row.
    show->setEnabled(false);
    connect(m_links, &QTreeWidget::currentItemChanged, this,
            [show](QTreeWidgetItem* current) { show->setEnabled(current != nullptr); });
    // Activating a row, by double click or Enter, goes through cmdOk_Click, so Cancel turns False
    // just as with the button.
    connect(m_links, &QTreeWidget::itemActivated, this, [this] { cmdOk_Click(); });
}

void frmCheckLinks::listLinks() {
    // The dialog reorders indices rather than the links themselves, so each row can still carry
    // its position in m_check.links.
    std::vector<size_t> order(m_check.links.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The stable partition keeps the checker's own order within the broken group and within the
    // sound group.
    std::stable_partition(order.begin(), order.end(), [this](size_t i) { return m_check.links[i].broken(); });

    QList<QTreeWidgetItem*> rows;
    for (const size_t i : order) {
        const pdb::CheckedLink& checked = m_check.links[i];
        const pdb::CheckedDocument& document = m_check.documents[checked.document];
        const pdb::Link& link = document.links[checked.link];
        auto* row = new QTreeWidgetItem({
            ansitext::toQString(document.name),
            QStringLiteral("%1, %2 characters").arg(link.offset).arg(link.length),
            QStringLiteral("%1 at %2").arg(ansitext::toQString(link.targetDocument)).arg(link.targetPosition),
            QString::fromLatin1(pdb::linkStateText(checked.state)),
        });
        row->setToolTip(DocumentColumn, QString::fromStdString(document.path));
        row->setToolTip(StateColumn, row->text(StateColumn));
        // The index is stored on the Document column, and chosenLink reads it back from there.
        row->setData(DocumentColumn, kLinkIndexRole, qulonglong(i));
        if (checked.broken()) row->setForeground(StateColumn, QColor(Qt::red));
        rows.append(row);
    }
    m_links->addTopLevelItems(rows);
    // These columns are fitted after the rows are in, so each takes its widest entry; State
    // stretches over what is left.
    for (const int column : {DocumentColumn, LinkColumn, TargetColumn}) m_links->resizeColumnToContents(column);

    const size_t broken = m_check.brokenCount();
    // With 5 links of which 1 is broken, the summary reads "1 of 5 links is broken."; with none
    // broken, it reads "All 5 links land within their documents."
    QString summary = m_check.links.empty() ? QStringLiteral("The documents hold no link.")
                      : broken == 0        ? QStringLiteral("All %1 links land within their documents.").arg(m_check.links.size())
                      : broken == 1        ? QStringLiteral("1 of %1 links is broken.").arg(m_check.links.size())
                                           : QStringLiteral("%1 of %2 links are broken.").arg(broken).arg(m_check.links.size());
    if (!m_check.unchecked.empty()) {
        QStringList files;
        for (const pdb::UncheckedFile& file : m_check.unchecked)
            files << QStringLiteral("%1 (%2)").arg(fileName(file.path), QString::fromStdString(file.problem));
        summary += QStringLiteral(" Not checked: ") + files.join(QStringLiteral("; ")) + '.';
    }
    for (const pdb::SharedName& shared : m_check.sharedNames)
        summary += ' ' + QString::fromStdString(pdb::sharedNameText(m_check, shared));
    m_summary->setText(summary);
    // Making the first row current enables Show Link through currentItemChanged.
    if (!rows.isEmpty()) m_links->setCurrentItem(rows.front());
}

std::optional<frmCheckLinks::ChosenLink> frmCheckLinks::chosenLink() const {
    const QTreeWidgetItem* row = m_links->currentItem();
    if (!row) return std::nullopt;
    // The row's stored index, not its place in the list, picks the link, because broken links were
    // moved to the top.
    const pdb::CheckedLink& checked = m_check.links[size_t(row->data(DocumentColumn, kLinkIndexRole).toULongLong())];
    const pdb::CheckedDocument& document = m_check.documents[checked.document];
    return ChosenLink{document.path, document.links[checked.link]};
}
