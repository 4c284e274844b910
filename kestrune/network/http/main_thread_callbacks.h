#pragma once
// Wrappers that post KesHttp callbacks to the main-thread executor; they then run during the
// frame's Drain instead of on the HTTP threads. For callers that touch engine objects or scripts.
#include "kestrune/network/http/kes_http.h"

namespace Kestrune::Network::Http {

OnResponseDelegate ResponseOnMainThread(OnResponseDelegate callback);
OnDoneDelegate DoneOnMainThread(OnDoneDelegate callback);
OnProgressDelegate ProgressOnMainThread(OnProgressDelegate callback);

}  // namespace Kestrune::Network::Http
