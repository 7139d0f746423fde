#include "lane/CleanerAnimation.h"

namespace tenpin {

std::vector<GameObject*> CleanerAnimation::cleanColum;

}  // namespace tenpin
