// Find and replace, the clipboard, undo and line-feed removal.

#include "ui/main/frmQuillet.h"

// These commands come with the text editing tools.
void frmQuillet::mnuEditFind_Click() {}
void frmQuillet::mnuEditFindNext_Click() {}
void frmQuillet::mnuEditReplace_Click() {}
void frmQuillet::mnuEditCut_Click() {}
void frmQuillet::mnuEditCopy_Click() {}
void frmQuillet::mnuEditPaste_Click() {}
void frmQuillet::mnuEditUndo_Click() {}
void frmQuillet::mnuEditRemove_Click() {}
