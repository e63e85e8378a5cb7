#pragma once
// What every box of the program keeps to, in whichever window it stands: a
// box changes only when the user has chosen it.
//
// - The mouse wheel over a list or number box, or a tab strip, scrolls what
//   the box stands in; it neither changes the box (nor the page) nor gives
//   it the focus. Only a box the user has clicked or tabbed into (and not
//   yet left) takes the wheel; one a window merely opened on does not, nor
//   does a list box showing a text typed into it (the wheel would put an
//   entry in the place of the typing). In content that scrolls (a window
//   larger than its screen, the budget wizard's rows) no list or number box
//   takes it, chosen or not: the wheel turned there is meant to scroll.
// - Line breaks pasted or dropped into a one-line box (a grid cell's too)
//   become blanks, so no invisible line feed is stored. A text the program
//   puts into a box is left as it is.

namespace ui {

// Puts the rules in force for every box of the application, once, when the
// application starts.
void keepBoxRules();

}  // namespace ui
