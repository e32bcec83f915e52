// The accessible name of a combo box. Qt's own accessible combo box gives
// its current value as its name on Unix, where it leaves the label to a
// relation; an assistive tool that reads names then hears "50" for
// "Nombre de réponses". Once this is installed, a combo box given an
// accessible name (QWidget::setAccessibleName, at any time) is named by it,
// its value staying the current text; one without keeps its value as name.
#pragma once

namespace sorvane {

// Installs the accessibility factory of combo boxes, once per process;
// later calls do nothing. A combo box asked for its interface before the
// first call keeps Qt's.
void NameComboBoxesByTheirAccessibleName();

}  // namespace sorvane
