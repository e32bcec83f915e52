// The categories as letters: tool-bar button i (1..11) stands for
// CategoryLetter(i), "A" (Textes français) to "K" (Divers).
//   ChosenCategories({1, 3, 11 pressed}) == "ACK"
//   PressedButtonsOf("KA") presses buttons 1 and 11
#pragma once

#include <QString>
#include <array>

#include "engine/categories.h"

namespace sorvane {

using ButtonStates = std::array<bool, kCategoryCount>;  // [0] is button 1

// One letter per pressed button, in button order.
QString ChosenCategories(const ButtonStates& pressed);
// Button i is pressed when its letter occurs anywhere in `letters`; other
// characters are ignored.
ButtonStates PressedButtonsOf(const QString& letters);

}  // namespace sorvane
