#pragma once

namespace Kestrune::MobileNotification {

// The local-notification permission as scripts see it.
enum class PermissionStatus { RequestPending = 0, Granted = 1, Denied = 2 };

}  // namespace Kestrune::MobileNotification
