// A step hook of `orv lote`: called with the run's options and outputs just
// before the batch starts. The program never sets it; a test's own driver
// does, to stop a run at a known point.
#pragma once

#include <functional>
#include <vector>

namespace orv::receive {
struct BatchOptions;
class Sink;
} // namespace orv::receive

namespace orv::cli {

using LoteHook = std::function<void(receive::BatchOptions& options, const std::vector<receive::Sink*>& outputs)>;
void setLoteHook(LoteHook hook);

} // namespace orv::cli
