# SPDX-License-Identifier: MIT
# What the probe of the first directory showed taken for every directory of the run.
known_bad_edit([==[    if (dir.probed)
        return;
    dir.probed = true;
]==]
[==[    if (dir.probed)
        return;
    dir.probed = true;
    for (auto first = held_.rbegin(); first != held_.rend(); ++first) {
        const KnownDirectory &probed = *first->second;
        if (&probed != &dir && probed.probed) {
            dir.rule = probed.rule;
            dir.caseStep = probed.caseStep;
            dir.hidesSpellings = probed.hidesSpellings;
            dir.hidesOpenTargets = probed.hidesOpenTargets;
            dir.probeFailure = probed.probeFailure;
            return;
        }
    }
]==])
