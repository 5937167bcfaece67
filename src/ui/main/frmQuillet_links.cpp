// The links pane.

#include "ui/main/frmQuillet.h"

// The link commands come with the Link Setup dialog.
void frmQuillet::mnuLinkNew_Click() {}
void frmQuillet::mnuLinkUpdate_Click() {}
void frmQuillet::mnuLinkDelete_Click() {}
