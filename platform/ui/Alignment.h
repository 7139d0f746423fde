#pragma once
// Horizontal placement of a text's lines within its rect, or of a layout group's children.
namespace tenpin {

enum class HorizontalAlignment { Left, Center, Right };

}  // namespace tenpin
