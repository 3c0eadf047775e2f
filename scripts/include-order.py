#!/usr/bin/python3
"""Lists the includes from one folder of the program into another, against
the allowed order: a folder includes its own headers and those of folders on
a lower level, never one on its own level or above. app/ wires everything.
Prints every include between folders, marks the ones out of order and exits 1
when there is one (or a folder that has no level yet). Every include by folder,
tests and benchmarks too, must name a header that is there: the fuzz targets
and the benchmarks are not in every build, and would keep a path that a move
left behind. Run from the source root, or give it as the first argument."""
import os
import re
import sys

# Low to high. Folders on one level know nothing of each other.
LEVELS = [
    ['timekeeping'],                          # the counting core
    ['presence', 'shell'],                    # the time in use; the widget toolkit and the main window
    ['settings', 'statistics', 'resources'],  # the windows built on the toolkit; the build-time renderer
    # The command-line report takes the statistics' half without widgets (it
    # joins the core's library, and the report links nothing else); start-up
    # and the session wire the rest.
    ['report', 'app'],
]
OUTSIDE = {'tests', 'bench', 'docs', 'scripts', '.git', '.ci'}
CHECKED_ONLY = {'tests', 'bench'}  # their includes must be there, in any order
INCLUDE = re.compile(r'^\s*#\s*include\s+"(([A-Za-z0-9_]+)/[^"]+)"', re.M)

root = sys.argv[1] if len(sys.argv) > 1 else '.'
level = {folder: n for n, folders in enumerate(LEVELS) for folder in folders}
bad = 0
lines = []
for folder in sorted(os.listdir(root)):
    path = os.path.join(root, folder)
    if not os.path.isdir(path) or folder.startswith('build') or (folder in OUTSIDE and folder not in CHECKED_ONLY):
        continue
    sources = []
    for here, dirs, files in os.walk(path):
        sources += [os.path.join(here, f) for f in files if f.endswith(('.h', '.cpp', '.c'))]
    if not sources:
        continue
    for source in sorted(sources):
        text = open(source, errors='replace').read()
        for header, target in INCLUDE.findall(text):
            if target in level and not os.path.isfile(os.path.join(root, header)):
                lines.append(f'X {os.path.relpath(source, root)} includes {header}, which is not there')
                bad += 1
    if folder in CHECKED_ONLY:
        continue
    if folder not in level:
        print(f'{folder}/: no level in scripts/include-order.py')
        bad += 1
        continue
    for source in sorted(sources):
        text = open(source, errors='replace').read()
        for header, target in INCLUDE.findall(text):
            if target == folder or not os.path.isdir(os.path.join(root, target)):
                continue
            allowed = target in level and level[target] < level[folder]
            bad += not allowed
            mark = '  ' if allowed else 'X '
            lines.append(f'{mark}{folder} -> {target}: {os.path.relpath(source, root)} includes {header}')
for line in sorted(set(lines)):
    print(line)
print(f'{bad} include(s) out of order or not there')
sys.exit(1 if bad else 0)
