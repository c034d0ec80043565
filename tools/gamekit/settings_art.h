// The settings screens' pictures, in our own art, laid out from the screens' definition tables
// (screens/config_page1_layout.h, config_page2_layout.h): the pages "MENUS_1" and "MENUS_2"
// (every control at rest, the row labels and the slider tracks), their button sheets "MENUS_1B"
// and "MENUS_2B" (a row of 24 per control: the hover look at x 0, the "on" look at x 160), the
// combo box's frame pieces "CMBBX_BASE", its digit strips "CMBBX_NUM0"/"CMBBX_NUM1", its
// selection frame "CMBSELFRM", the greyed save and load looks of "SVLDB" and the slider knob
// "CURSOR".
#pragma once
#include <string>

namespace gamekit {

// Writes them as folder/CG/<NAME>.IAF (folder/CG must exist). Labels need the platform's
// Japanese fonts; without them the pieces are written unlabelled.
bool WriteSettingsPictures(const std::string& folder);

}  // namespace gamekit
