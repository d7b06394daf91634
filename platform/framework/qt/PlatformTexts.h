#pragma once

// The program speaks German, and so do the texts Qt draws for it: context
// menus, file dialogs, their questions.
namespace afx {

// Installs Qt's German translation in the running application; false, with
// a line on standard error, when it is not installed here.
bool LoadPlatformTexts();

}  // namespace afx
