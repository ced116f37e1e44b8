// StorageStatus: whether what the game saves reaches lasting storage. Writing the data folder can
// succeed while the save still does not last: in a browser the folder lives in the page's memory
// and is copied to IndexedDB afterwards, and that copy can fail (storage full, unavailable,
// refused). The platform reports each outcome here; the game reads Failed() to tell the player.
// Process-wide: the player's device has one lasting storage.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class StorageStatus {
  public:
    /// Lasting storage failed for `reason` (one plain line). Raises Failed(); logs one warning
    /// when it was not failing or failed for another reason, so a failure that repeats on every
    /// save is said once.
    static void ReportFailure(std::string_view reason);
    /// What was saved reached lasting storage. Lowers Failed(), with one line when it was up.
    static void ReportStored();
    /// True from a failure until the next success.
    static bool Failed();
    /// The last failure's reason ("" when none was reported).
    static const std::string& Reason();
    /// Moves whenever Failed() or Reason() changes, so a reader can tell a new failure from the
    /// one it already showed.
    static int Version();
    /// Back to the start state: not failed, no reason.
    static void ResetForTests();
};

}  // namespace engine
