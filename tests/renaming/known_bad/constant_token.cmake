# SPDX-License-Identifier: MIT
# The token of the run's own names made a constant: a run whose process number was another's,
# that crashed, made the very names this run makes, and left them there.
known_bad_edit([==[static_cast<unsigned>(source())]==] [==[0U]==])
