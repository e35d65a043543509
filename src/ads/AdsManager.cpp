#include "ads/AdsManager.h"

namespace zaz {
AdsManager* AdsManager::instance = nullptr;
}
