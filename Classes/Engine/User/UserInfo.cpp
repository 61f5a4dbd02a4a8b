#include "Engine/User/UserInfo.h"

std::unique_ptr<UserInfo> g_userInfo;

std::unique_ptr<UserInfo> UserInfo::create() {
    return std::make_unique<UserInfo>();
}
