# SPDX-License-Identifier: MIT
# A directory held open is never checked again: once another directory takes its path, what was
# learned of the old one decides the steps made by path in the new one.
known_bad_edit([==[&& !known.access->stillNamed()]==] [==[&& false]==])
