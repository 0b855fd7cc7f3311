// SPDX-License-Identifier: MIT
#include "interleaving.h"

namespace vastrel::fake {

// Every row is the one exposure left: where a volume moves an open target aside (exfat-fuse), an
// entry (a file, or a folder another program put in its place) another program holds open under
// exactly the spelling asked for, while it is stored in another, goes aside at the rename that
// gives it that spelling, and is gone at that program's last close. Every way to give the entry
// that spelling ends with a rename onto it, and the volume has neither the no-replace flag nor
// links, so closing it means giving up its case changes; the line says where the file may be. An
// entry held under its stored spelling, or needing no change, is never at risk (no step is made for
// it).
const std::map<std::string, int> &expectedFailures()
{
    static const std::map<std::string, int> known{
        {"in_place_lower | create_wanted + ...", 91},
        {"in_place_lower | save_old + ...", 95},
        {"in_place_lower | save_old_then_next + ...", 95},
        {"in_place_lower | back + ...", 91},
        {"in_place_lower | respell + ...", 91},
        {"in_place_lower | run_upper + ...", 91},
        {"in_place_lower | run_lower + ...", 45},
        {"in_place_lower | folder_replaced + ...", 25},
        {"in_place_lower | folder_back + ...", 91},
        {"in_place_lower | hold_wanted", 13},
        {"in_place_lower | hold_wanted + ...", 2007},
        {"in_place_lower | hold_old + ...", 91},
        {"in_place_lower | leftover + ...", 91},
        {"in_place_lower | failing_step + ...", 20},
        {"in_place_lower | linked_by_other + ...", 91},
        {"in_place_lower | folder_in_place + ...", 45},
        {"in_place_upper | create_wanted + ...", 91},
        {"in_place_upper | save_old + ...", 95},
        {"in_place_upper | save_old_then_next + ...", 95},
        {"in_place_upper | back + ...", 91},
        {"in_place_upper | respell + ...", 91},
        {"in_place_upper | run_upper + ...", 45},
        {"in_place_upper | run_lower + ...", 91},
        {"in_place_upper | folder_replaced + ...", 25},
        {"in_place_upper | folder_back + ...", 91},
        {"in_place_upper | hold_wanted", 13},
        {"in_place_upper | hold_wanted + ...", 2007},
        {"in_place_upper | hold_old + ...", 91},
        {"in_place_upper | leftover + ...", 91},
        {"in_place_upper | failing_step + ...", 20},
        {"in_place_upper | linked_by_other + ...", 91},
        {"in_place_upper | folder_in_place + ...", 45},
        {"in_place_no_change | respell + ...", 92},
        {"in_place_no_change | run_upper + ...", 92},
        {"in_place_no_change | hold_wanted + ...", 20},
        {"in_place_no_change | hold_old + ...", 20},
        {"files_across_folding_folders | create_wanted + ...", 496},
        {"files_across_folding_folders | save_old + ...", 496},
        {"files_across_folding_folders | save_old_then_next + ...", 496},
        {"files_across_folding_folders | back + ...", 496},
        {"files_across_folding_folders | respell + ...", 496},
        {"files_across_folding_folders | run_upper + ...", 496},
        {"files_across_folding_folders | run_lower + ...", 496},
        {"files_across_folding_folders | folder_replaced + ...", 829},
        {"files_across_folding_folders | folder_back + ...", 496},
        {"files_across_folding_folders | hold_wanted", 31},
        {"files_across_folding_folders | hold_wanted + ...", 7164},
        {"files_across_folding_folders | hold_old + ...", 496},
        {"files_across_folding_folders | leftover + ...", 496},
        {"files_across_folding_folders | failing_step + ...", 244},
        {"files_across_folding_folders | linked_by_other + ...", 496},
        {"files_across_folding_folders | folder_in_place + ...", 1},
        {"files_in_one_folding_folder | create_wanted + ...", 153},
        {"files_in_one_folding_folder | save_old + ...", 153},
        {"files_in_one_folding_folder | save_old_then_next + ...", 153},
        {"files_in_one_folding_folder | back + ...", 153},
        {"files_in_one_folding_folder | respell + ...", 153},
        {"files_in_one_folding_folder | run_upper + ...", 153},
        {"files_in_one_folding_folder | run_lower + ...", 153},
        {"files_in_one_folding_folder | folder_replaced + ...", 318},
        {"files_in_one_folding_folder | folder_back + ...", 153},
        {"files_in_one_folding_folder | hold_wanted", 17},
        {"files_in_one_folding_folder | hold_wanted + ...", 2369},
        {"files_in_one_folding_folder | hold_old + ...", 153},
        {"files_in_one_folding_folder | leftover + ...", 153},
        {"files_in_one_folding_folder | failing_step + ...", 51},
        {"files_in_one_folding_folder | linked_by_other + ...", 153},
        {"files_in_one_folding_folder | folder_in_place + ...", 1},
    };
    return known;
}

} // namespace vastrel::fake
