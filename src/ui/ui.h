// The form and control toolkit: the Panel base class of every screen and dialog and its
// table-driven controls (buttons, toggles, slider, scroll bar, text button, edit box with input
// method, combo box with drop-down list, static rows).
#pragma once
