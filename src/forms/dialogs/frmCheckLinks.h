#pragma once
// Link > Check Links: every link of a set of documents with its target and whether it
// lands, the broken ones first. The caller checks the files (pdb::checkLinks), shows the
// dialog modally through Prompts, and when Cancel is False shows chosenLink() in its
// document.

#include <optional>
#include <string>

#include "core/link_check.h"
#include "forms/dialogs/ModalForm.h"

class QLabel;
class QTreeWidget;

class frmCheckLinks : public ModalForm {
    Q_OBJECT

public:
    frmCheckLinks(QWidget* parent, pdb::LinkCheck check);

    // A link of a checked document: its file and its stretch of text.
    struct ChosenLink {
        std::string path;
        pdb::Link link;
    };
    // The link of the current row, when there is one.
    std::optional<ChosenLink> chosenLink() const;

private:
    void buildControls();
    void listLinks();

    pdb::LinkCheck m_check;
    QTreeWidget* m_links = nullptr;
    QLabel* m_summary = nullptr;
};
