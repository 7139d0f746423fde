#pragma once
// Applies the layout groups of a branch of the user interface at once, for code that reads the
// resulting sizes in the same step (a dialog placing its buttons under its content).
namespace tenpin {

class RectTransform;

class LayoutRebuilder {
  public:
    // Rebuilds every enabled VerticalLayoutGroup on `root`'s object and on its active
    // descendants, deepest first, so that each group sees its children's final sizes. `root`
    // itself is rebuilt whether or not its object is active.
    static void forceRebuildLayoutImmediate(RectTransform& root);
};

}  // namespace tenpin
