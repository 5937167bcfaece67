/*
 * Lets the user pick a directory from a drive list and a folder-only QFileSystemModel list. Every
 * move goes through showDirectory, which refuses a directory that cannot be listed and returns the
 * system's reason, so the list stays on its last good folder. A refused drive change puts the
 * combo back on m_driveIndex, the last drive that opened. The model's rootPathChanged signal
 * updates m_dir and the elided path label, so the label follows double clicks, drive changes and
 * setInitDir alike. The form starts in the current directory.
 */
#include "forms/dialogs/frmDirectory.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "toolkit/Messages.h"
#include "forms/dialogs/DirectoryPaths.h"

frmDirectory::frmDirectory(QWidget* parent) : ModalForm(parent, "Select Directory", 4680, 2985) {
    buildControls();
    connectSignals();
    Form_Load();
}

// "Directory:" and the drive list on top; the path shown and the directory list below,
// with the buttons to their right.
void frmDirectory::buildControls() {
    cmbDrive = new QComboBox(this);
    m_path = new QLabel(this);
    m_path->setTextFormat(Qt::PlainText);
    // An ignored width lets a long path shrink with the form instead of widening it; showPath
    // elides the text to whatever width the label gets.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_model = new QFileSystemModel(this);
    m_model->setReadOnly(true);
    lstFolders = new QListView(this);
    lstFolders->setModel(m_model);
    lstFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    createOkButton();
    createCancelButton();

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Directory:", this), 0, 0);
    grid->addWidget(cmbDrive, 0, 1, 1, 2);
    grid->addWidget(m_path, 1, 0, 1, 3);
    grid->addWidget(lstFolders, 2, 0, 1, 2);
    grid->addLayout(buttons, 2, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    grid->activate();
}

void frmDirectory::connectSignals() {
    connect(cmbDrive, &QComboBox::currentIndexChanged, this, &frmDirectory::cmbDrive_Change);
    connect(m_model, &QFileSystemModel::rootPathChanged, this, &frmDirectory::lstFolders_Change);
    connect(lstFolders, &QListView::doubleClicked, this, &frmDirectory::lstFolders_DblClick);
}

void frmDirectory::Form_Load() {
    const QString start = QDir::currentPath();
    {
        // Signals are blocked while the drives are added, so filling the combo does not open each
        // drive in turn through cmbDrive_Change.
        const QSignalBlocker quiet(cmbDrive);
        for (const QString& root : driveRoots()) cmbDrive->addItem(QDir::toNativeSeparators(root));
        // driveIndexOf gives -1 when no root holds the start folder, which leaves no drive
        // selected.
        cmbDrive->setCurrentIndex(driveIndexOf(start));
    }
    m_driveIndex = cmbDrive->currentIndex();
    showDirectory(start);
}

void frmDirectory::setInitDir(const QString& dir) {
    m_initDir = dir;
    if (dir.isEmpty()) return;
    // A folder still to be made opens the list where it would be made.
    const QString path = nearestDirectory(absolutePath(dir));
    if (path.isEmpty()) return;
    const int drive = driveIndexOf(path);
    // Changing the drive first opens that drive's root through cmbDrive_Change; showDirectory then
    // moves on to the folder itself.
    if (drive >= 0) cmbDrive->setCurrentIndex(drive);
    showDirectory(path);
}

void frmDirectory::cmbDrive_Change(int index) {
    const QString problem = showDirectory(driveRoot(index));
    if (problem.isEmpty()) {
        m_driveIndex = index;
        return;
    }
    reportProblem(problem);
    // The combo goes back to the last good drive with signals blocked, so the list is not sent to
    // that drive's root again and stays where it was.
    const QSignalBlocker quiet(cmbDrive);
    cmbDrive->setCurrentIndex(m_driveIndex);
}

void frmDirectory::lstFolders_Change(const QString& path) {
    // This runs for every new root path of the model, whichever call set it.
    m_dir = QDir::toNativeSeparators(path);
    showPath();
}

void frmDirectory::lstFolders_DblClick(const QModelIndex& index) {
    const QString problem = showDirectory(m_model->filePath(index));
    if (!problem.isEmpty()) reportProblem(problem);
}

void frmDirectory::showEvent(QShowEvent* event) {
    // The path is elided again on show, because the label's width may have changed since it was
    // last set.
    showPath();
    ModalForm::showEvent(event);
}

QStringList frmDirectory::drives() const {
    QStringList roots;
    for (int i = 0; i < cmbDrive->count(); ++i) roots << driveRoot(i);
    return roots;
}

int frmDirectory::driveIndexOf(const QString& path) const {
    const QStringList roots = drives();
    // When driveOf finds no root it returns an empty string, which is not in the list, so the
    // index is -1.
    return roots.indexOf(driveOf(path, roots));
}

QString frmDirectory::driveRoot(int index) const {
    return QDir::fromNativeSeparators(cmbDrive->itemText(index));
}

// At the drive's root the list offers no "..", so that it never leaves the drive.
QString frmDirectory::showDirectory(const QString& path) {
    const QString directory = absolutePath(path);
    const QString problem = directoryProblem(directory);
    if (!problem.isEmpty()) return problem;
    const bool atDriveRoot = directory == driveRoot(cmbDrive->currentIndex());
    // NoDot keeps ".." everywhere except the drive root, so a double click on ".." climbs one
    // folder and the list never climbs past the root.
    m_model->setFilter(QDir::AllDirs | (atDriveRoot ? QDir::NoDotAndDotDot : QDir::NoDot));
    // setRootPath returns the folder's index, which becomes the list's root, and emits
    // rootPathChanged, which reaches lstFolders_Change.
    lstFolders->setRootIndex(m_model->setRootPath(directory));
    return {};
}

// A long path loses its middle, so that its drive and its last folder stay in sight.
void frmDirectory::showPath() {
    m_path->setText(m_path->fontMetrics().elidedText(m_dir, Qt::ElideMiddle, m_path->width()));
    m_path->setToolTip(m_dir);
}

void frmDirectory::reportProblem(const QString& problem) {
    // The system's reason is shown as-is, with no icon.
    tellUser(this, problem, Prompts::Icon::None);
}
