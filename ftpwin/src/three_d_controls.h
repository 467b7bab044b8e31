// The three-dimensional controls module, loaded when the initialisation
// file asks for it and both of its entries accept the program.
#pragma once

namespace ftpwin {

void loadThreeDControls(bool wanted);

}  // namespace ftpwin
