#!/usr/bin/env python3
"""Writes the level lists content/levels/zone_<first>.json (the importer's layout form) and the
queue, punishment and colour fields of content/tables/Level.json from the level plans below.

Every level is planned on the hexagonal grid around the centre: a cell at row offset dr and
column offset dq lies hexdist(dr, dq) - 2 rings out (ring 0 touches the centre ball). A plan
names the rings to fill, how the colours are laid (big sectors, patches of a given size, rings),
the specials and where they sit. The same plan always gives the same level.

    python3 tools/levelgen/levelgen.py            # rewrite the lists and the table
    LEVELGEN_TRY='{"QUEUE": {"9": 7}}' python3 tools/levelgen/levelgen.py   # trial values, then
    reefspin levels check --first-seed 101 ...    # measure on seeds other than the reported ones
"""
import json
import math
import os
import random
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ZONE = 11
LEVELS = 110
N = 21          # grid side; the centre cell sits in the middle
C = N // 2

# Cell codes of the level lists: colours 1-6, 17-20 (colours 7-10), specials.
STONE, BOMB, RANDOM, ICE, POISON, SPLIT, CHANGE, ICYBOMB = 7, 9, -2, -3, -4, -5, -6, -8


def colour_code(c):
    return c if c <= 6 else c + 10


def hexdist(dr, dq):
    return (abs(dr) + abs(dq) + abs(dr + dq)) // 2


def screen_angle(dr, dq):
    """Angle of a cell on the screen, in degrees clockwise from straight up (ring frame)."""
    x = dq + dr / 2.0
    y = -dr * math.sqrt(3) / 2.0
    # The grid is turned 30 degrees against the rings.
    a = math.radians(-30)
    u = x * math.cos(a) - y * math.sin(a)
    v = x * math.sin(a) + y * math.cos(a)
    return math.degrees(math.atan2(u, v)) % 360.0


def cells(rings):
    """Grid cells of rings 0 .. rings-1, inner first, each as (ring, dr, dq, angle)."""
    out = []
    for dr in range(-C, C + 1):
        for dq in range(-C, C + 1):
            d = hexdist(dr, dq)
            if 2 <= d < rings + 2:
                out.append((d - 2, dr, dq, screen_angle(dr, dq)))
    out.sort(key=lambda c: (c[0], c[3]))
    return out


def neighbours(dr, dq):
    return [(dr - 1, dq), (dr - 1, dq + 1), (dr, dq - 1), (dr, dq + 1), (dr + 1, dq - 1), (dr + 1, dq)]


# --- colouring -----------------------------------------------------------------------------

def colour_sectors(board, colours, sectors, rng, twist=0.0):
    """Wedges of one colour each; twist turns each ring a little further (a spiral)."""
    order = [1 + (i % colours) for i in range(sectors)]
    rng.shuffle(order)
    for (ring, dr, dq), _ in list(board.items()):
        a = (screen_angle(dr, dq) + twist * ring) % 360.0
        board[(ring, dr, dq)] = order[int(a / (360.0 / sectors)) % sectors]


def colour_rings(board, colours, rng, width=1):
    order = list(range(1, colours + 1))
    rng.shuffle(order)
    for (ring, dr, dq) in board:
        board[(ring, dr, dq)] = order[(ring // width) % colours]


def colour_patches(board, colours, size, rng):
    """Patches of about `size` balls, neighbouring patches of different colours."""
    keys = list(board)
    rng.shuffle(keys)
    patch = {}
    seeds = keys[: max(1, len(keys) // size)]
    frontier = []
    for i, k in enumerate(seeds):
        patch[k] = i
        frontier.append(k)
    at = {(dr, dq): (ring, dr, dq) for (ring, dr, dq) in board}
    while frontier:
        i = rng.randrange(len(frontier))
        k = frontier[i]
        free = [at[n] for n in neighbours(k[1], k[2]) if n in at and at[n] not in patch]
        if not free:
            frontier.pop(i)
            continue
        n = rng.choice(free)
        patch[n] = patch[k]
        frontier.append(n)
    # Colour the patches so that touching ones differ where the colours allow it.
    touching = {}
    for k, p in patch.items():
        for n in neighbours(k[1], k[2]):
            if n in at and patch[at[n]] != p:
                touching.setdefault(p, set()).add(patch[at[n]])
    colour_of = {}
    for p in range(len(seeds)):
        used = {colour_of[q] for q in touching.get(p, ()) if q in colour_of}
        free = [c for c in range(1, colours + 1) if c not in used] or list(range(1, colours + 1))
        colour_of[p] = rng.choice(free)
    for k in board:
        board[k] = colour_of[patch[k]]


def shield_inner_ring(board, colours, rng):
    """Ring 0 in single balls of changing colours, and no ring-1 ball of the colour of a ring-0
    ball it touches: the way to the centre opens only after the ring has been worked at, never
    with the first burst."""
    at = {(dr, dq): k for k in board for (ring, dr, dq) in [k]}
    ring0 = sorted([k for k in board if k[0] == 0], key=lambda k: screen_angle(k[1], k[2]))
    cycle = [1, 2] if colours < 3 else [1, 2, 3]
    start = rng.randrange(colours)
    for i, k in enumerate(ring0):
        board[k] = 1 + (start + cycle[i % len(cycle)]) % colours
    if len(ring0) % len(cycle):
        # Close the ring without two of a colour side by side.
        last, first = ring0[-1], ring0[0]
        for c in range(1, colours + 1):
            if c != board[ring0[-2]] and c != board[first]:
                board[last] = c
                break
    for k in board:
        if k[0] != 1 or not isinstance(board[k], int):
            continue
        inner = {board[at[n]] for n in neighbours(k[1], k[2]) if n in at and at[n][0] == 0}
        if board[k] not in inner:
            continue
        # Take the colour most of its outer neighbours have, among those allowed.
        votes = {}
        for n in neighbours(k[1], k[2]):
            if n in at and at[n][0] >= 1 and isinstance(board[at[n]], int) and board[at[n]] not in inner:
                votes[board[at[n]]] = votes.get(board[at[n]], 0) + 1
        allowed = [c for c in range(1, colours + 1) if c not in inner]
        if allowed:
            board[k] = max(allowed, key=lambda c: (votes.get(c, 0), -c))


# --- the level plan ------------------------------------------------------------------------

class Plan:
    def __init__(self, level, **kw):
        self.level = level
        self.rings = kw.get("rings", 3)
        self.colours = kw.get("colours", 3)
        self.style = kw.get("style", "patches")
        self.patch = kw.get("patch", 6)
        self.sectors = kw.get("sectors", 6)
        self.twist = kw.get("twist", 0.0)
        self.queue = kw.get("queue", 3)
        self.punish = kw.get("punish", 2)
        self.specials = kw.get("specials", {})   # code -> count
        self.where = kw.get("where", "outer")     # rings the specials sit on: inner, outer, any
        self.holes = kw.get("holes", 0)           # cells left empty on the outer rings
        self.gaps = kw.get("gaps", None)          # wedges left empty: list of (from, to) angles
        self.spokes = kw.get("spokes", None)      # narrow empty lines out from ring 1 at these angles
        self.necks = kw.get("necks", False)       # ring 1 of each arm in one colour of its own
        self.shield = kw.get("shield", True)
        self.low_friction = kw.get("lowFriction", False)
        self.start = kw.get("start", None)
        self.random_share = kw.get("randomShare", None)  # probabilities for random balls
        self.inner_patch = kw.get("innerPatch", None)  # group size on rings 0-1, when smaller
        self.note = kw.get("note", "")

    def build(self):
        rng = random.Random(7919 * self.level + 17 + 104729 * VARIANT.get(self.level, 0))
        # Ring 3 only where its cells sit well inside the wall circle (and above the shooter's
        # launch point whichever way the cluster turns): the two middle cells of each side.
        board = {(ring, dr, dq): 0 for (ring, dr, dq, _) in cells(self.rings)
                 if ring < 3 or math.hypot(dq + dr / 2.0, dr * math.sqrt(3) / 2.0) <= RIM_REACH}
        if self.gaps:
            for k in list(board):
                a = screen_angle(k[1], k[2])
                if k[0] > 0 and any(lo <= a < hi for lo, hi in self.gaps):
                    del board[k]
        if self.spokes:
            for k in list(board):
                if k[0] == 0:
                    continue
                a = screen_angle(k[1], k[2])
                for s in self.spokes:
                    diff = abs((a - s + 180.0) % 360.0 - 180.0)
                    if math.radians(diff) * (k[0] + 2) < 0.55:
                        del board[k]
                        break
        if self.style == "sectors":
            colour_sectors(board, self.colours, self.sectors, rng, self.twist)
        elif self.style == "rings":
            colour_rings(board, self.colours, rng)
        else:
            colour_patches(board, self.colours, self.patch, rng)
        if self.inner_patch:
            # Small groups round the centre: the way in takes more work than the outside.
            inner = {k: 0 for k in board if k[0] <= 1}
            colour_patches(inner, self.colours, self.inner_patch, rng)
            board.update(inner)
        if self.necks and self.spokes:
            # Each arm hangs on its ring-1 cells: one burst there drops the whole arm.
            edges = sorted(self.spokes)
            for k in board:
                if k[0] != 1:
                    continue
                a = screen_angle(k[1], k[2])
                arm = sum(1 for e in edges if e <= a) % len(edges)
                board[k] = 1 + arm % self.colours
        if self.shield:
            shield_inner_ring(board, self.colours, rng)
        outer = self.rings - 1
        if self.holes:
            # Holes only where the ball has no outer neighbour hanging on it.
            rim = [k for k in board if k[0] == outer]
            rng.shuffle(rim)
            for k in rim[: self.holes]:
                del board[k]
        for code, count in sorted(self.specials.items()):
            if self.where == "inner":
                spots = [k for k in board if k[0] in (1, 2) and isinstance(board[k], int)]
            elif self.where == "any":
                spots = [k for k in board if k[0] >= 1 and isinstance(board[k], int)]
            else:
                spots = [k for k in board if k[0] >= max(1, outer - 1) and isinstance(board[k], int)]
            rng.shuffle(spots)
            for k in spots[:count]:
                board[k] = ("special", code)
        grid = [0] * (N * N)
        grid[C * N + C] = -1
        for (ring, dr, dq), v in board.items():
            grid[(C + dr) * N + (C + dq)] = v[1] if isinstance(v, tuple) else colour_code(v)
        out = {
            "numColors": self.colours,
            "punishmentUpperLimit": self.queue,
            "numPunishmentBubbles": self.punish,
        }
        if self.random_share:
            for key, p in self.random_share.items():
                out[key] = p
        if self.low_friction:
            out["lowFriction"] = True
        if self.start:
            out["startingNewBubbles"] = self.start
        out["layout"] = grid
        return out


# --- the plans -----------------------------------------------------------------------------

def read_table():
    with open(os.path.join(ROOT, "content", "tables", "Level.json")) as f:
        return {r["mID"]: r for r in json.load(f)}


# Difficulty within a zone, by position 0..10: a gentle start with the zone's new idea, a rise to
# the hardest at 8, a breather at 9, the set piece at 10.
RAMP = [0.0, 0.15, 0.3, 0.4, 0.5, 0.6, 0.7, 0.85, 1.0, 0.1, 0.75]

# The wall circle leaves room for four rings at most, and a full fourth ring leaves none for
# punishment waves: the bigger boards get a partial fourth ring that fills up zone by zone.
MAX_RINGS = 4
RIM_REACH = 4.45  # grid cells from the centre
# Another draw of a level's layout, and small groups on its two inner rings (group size), picked
# per level from the validator's runs on seeds other than the ones it reports, toward the curve:
# the zone averages of shots rising and the win rate falling zone by zone.
VARIANT = {6: 1, 7: 2, 9: 1, 12: 1, 13: 2, 17: 1, 18: 1, 20: 1, 21: 2, 22: 2, 24: 1, 25: 2, 30: 2,
    31: 1, 32: 2, 34: 2, 35: 1, 37: 2, 38: 1, 39: 1, 40: 1, 41: 1, 42: 1, 43: 1, 44: 2, 45: 1,
    46: 2, 49: 1, 51: 2, 53: 2, 54: 2, 55: 1, 56: 1, 57: 1, 58: 1, 59: 2, 61: 1, 63: 2, 66: 2,
    67: 1, 68: 2, 71: 1, 73: 1, 75: 1, 76: 2, 77: 1, 79: 2, 80: 1, 86: 1, 87: 1, 88: 1, 90: 1,
    91: 1, 93: 2, 94: 2, 95: 2, 96: 1, 97: 2, 101: 2, 102: 2, 104: 1, 105: 2, 109: 2, 110: 1}
# Group sizes set zone by zone after the validator's runs.
PATCH_TRIM = {4: -0.6, 5: 0.2, 6: -0.1, 7: 0.0, 8: 0.5, 9: -0.1, 10: -0.6}
# Punishment balls per wave, zone by zone.
PUNISH = {1: 1, 2: 2, 3: 2, 4: 2, 5: 2, 6: 2, 7: 2, 8: 2, 9: 2, 10: 2}
# Extra punishment balls per wave on a zone's two hardest levels (one unless set here).
HARDEST = {7: 2, 8: 2, 9: 0}
# Shots in the queue between two punishment waves, zone by zone.
QUEUE = {1: 3, 2: 3, 3: 4, 4: 5, 5: 5, 6: 8, 7: 7, 8: 8, 9: 8, 10: 10}
# Group size on the two inner rings of these levels, where it is smaller than the level's own.
INNER = {12: 2, 13: 3, 17: 2, 18: 3, 21: 2, 22: 2, 24: 3, 26: 2, 27: 2, 28: 2, 29: 2, 31: 2, 32: 3,
    33: 3, 34: 3, 37: 3, 38: 3, 40: 3, 41: 3, 45: 2, 46: 3, 51: 3, 53: 3, 55: 3, 57: 2, 63: 2,
    64: 2, 65: 3, 66: 3, 74: 2, 75: 3, 76: 2, 77: 3, 78: 3, 84: 3, 90: 4, 91: 3, 93: 3,
    94: 4, 96: 4, 97: 4, 98: 3, 99: 3, 102: 4, 103: 3, 104: 4, 106: 4, 107: 3, 109: 4, 110: 4}
RIM = {1: 0.3, 2: 0.4, 3: 0.5, 4: 0.5, 5: 0.4, 6: 0.6, 7: 0.6, 8: 0.6, 9: 0.9, 10: 1.0}
# The difficulty (RAMP) from which a level has its partial fourth ring, zone by zone: later zones
# grow bigger boards earlier in the zone.
FOURTH_RING = {1: 0.55, 2: 0.45, 3: 0.55, 4: 0.55, 5: 0.45, 6: 0.55, 7: 0.55, 8: 0.35, 9: 0.35, 10: 0.1}


# The level where each special first appears; set pieces keep the newest ones.
FIRST_SEEN = {RANDOM: 25, ICE: 34, SPLIT: 40, STONE: 45, CHANGE: 51, BOMB: 56, ICYBOMB: 62, POISON: 89}


def zone_specials(z, k, level):
    """Specials of a level and where they sit; none before the level whose tip shows them."""
    sp, where, extra = {}, "outer", {}
    if level == 10:
        extra["lowFriction"] = True                       # first loose cluster: it turns further
    elif level == 16:
        extra["lowFriction"] = True                       # low friction again after level 10
    if level in (17, 21, 27, 38, 50, 61, 72, 83, 94, 105):
        extra["lowFriction"] = True
    if level == 25:
        sp[RANDOM] = 10                                   # first random balls: colours drawn at load
    elif level in (26, 28, 31, 33):
        sp[RANDOM] = 6 + 2 * (level - 26) // 2
    if level == 34:
        sp[ICE] = 6                                       # the ice tip level: ice on the outside
    elif level in (35, 36, 37):
        sp[ICE] = 6 + 2 * (level - 34); where = "any"
    elif z == 4 and k >= 4:
        sp[ICE] = 4 + k // 2; where = "any"
    if level == 40:
        sp[SPLIT] = 1; where = "inner"                    # first splitting ball, buried
    elif level in (41, 43, 44):
        sp[SPLIT] = 2; where = "inner"
    if level == 45:
        sp[STONE] = 6                                     # the stone tip level
    elif level in (46, 47, 48):
        sp[STONE] = 6 + 2 * (level - 45); where = "any"
    elif z == 5:
        sp[STONE] = 3; sp[ICE] = 2; where = "any"
    if level == 51:
        sp[CHANGE] = 2                                    # first colour-changing balls
    elif level in (52, 54, 55):
        sp[CHANGE] = 3
    if level == 56:
        sp[BOMB] = 2                                      # the bomb tip level
    elif level in (57, 58, 59):
        sp[BOMB] = 2 + (level - 56); where = "outer"
    elif z == 6 and k >= 4:
        sp[BOMB] = 2; sp[STONE] = 3
    if level == 62:
        sp[ICYBOMB] = 2                                   # first icy bombs
    elif level in (63, 65, 66):
        sp[ICYBOMB] = 3
    if z == 7:
        sp.update({ICE: 4, STONE: 3})
        if k in (2, 5, 8): sp[BOMB] = 2
        if k in (3, 10): sp[SPLIT] = 1
        if k in (4, 7, 10): sp[CHANGE] = 2
        where = "any"
    if z == 8:
        sp.update({ICE: 3, STONE: 3})
        if k in (2, 5, 8, 10): sp[BOMB] = 1
        if k in (1, 4): sp[SPLIT] = 1
        if k in (2, 5, 7, 10): sp[CHANGE] = 3
        if k in (3, 10): sp[ICYBOMB] = 1
        if k in (6, 9): sp[RANDOM] = 8
        where = "any"
    if level == 89:
        sp = {POISON: 2}                                  # the poison tip level
        where = "outer"
    elif level in (90, 91, 92):
        sp = {POISON: 2 + (level - 89), ICE: 3}
        where = "outer"
    elif z == 9:
        sp.update({ICE: 3, STONE: 3, POISON: 1})
        if k in (2, 5, 8): sp[BOMB] = 1
        if k in (5, 8, 10): sp[CHANGE] = 3
        where = "any"
    if z == 10:
        sp.update({ICE: 4, STONE: 3, BOMB: 1, POISON: 2})
        if k in (1, 4): sp[SPLIT] = 1
        if k in (2, 5, 8, 10): sp[CHANGE] = 3
        if k in (3, 6, 10): sp[ICYBOMB] = 2
        if k == 0: extra["randomShare"] = {"iceProbability": 0.2, "skullProbability": 0.05}; sp[RANDOM] = 12
        where = "any"
    if z >= 7 and k not in (0, 1, 2, 3) or z >= 9:
        # Late zones mix many kinds, a few of each.
        sp = {c: (1 if c in (BOMB, POISON, SPLIT, ICYBOMB) else min(n, 2)) for c, n in sp.items()}
        if z >= 8 and len(sp) > 4:
            # No more than four kinds at once.
            keep = sorted(sp, key=lambda c: -FIRST_SEEN.get(c, 0))[:4]
            sp = {c: sp[c] for c in keep}
        if level in (89, 90, 91, 92):
            sp[POISON] = {89: 2, 90: 3, 91: 3, 92: 4}[level]
    if extra.get("lowFriction"):
        # A loose cluster is hard enough to aim at: no bombs on it.
        sp.pop(BOMB, None)
        sp.pop(POISON, None)
        if len(sp) > 2:
            sp = {c: sp[c] for c in sorted(sp, key=lambda c: -FIRST_SEEN.get(c, 0))[:2]}
    if k == 10 and z >= 5:
        # A set piece is about its shape: the zone's newest ideas only, a few of each.
        keep = sorted(sp, key=lambda c: -FIRST_SEEN.get(c, 0))[:2]
        sp = {c: min(sp[c], 2) for c in keep}
    if k == 9:
        # The breather keeps the zone's ideas but few of them.
        sp = {c: min(n, 2) for c, n in sp.items() if c not in (BOMB, POISON)}
    return sp, where, extra


def plan_for(level, record):
    z = (level - 1) // ZONE + 1
    k = (level - 1) % ZONE
    colours = record["mBallColorCount"]
    common = dict(colours=colours, queue=QUEUE[z], punish=PUNISH[z] + (HARDEST.get(z, 1) if RAMP[k] >= 0.85 else 0))
    # The first three levels teach one idea each.
    if level == 1:   # aim: three wedges, shoot each colour at its own wedge
        return Plan(level, rings=3, style="sectors", sectors=6, note="aim", **common)
    if level == 2:   # bank shot: the groups sit on top, the way up is off the side walls
        return Plan(level, rings=3, style="sectors", sectors=6, gaps=[(120, 240)], note="bank shot", **common)
    if level == 3:   # drop: six arms, each hanging on a neck of one colour
        return Plan(level, rings=3, style="patches", patch=5, spokes=[0, 60, 120, 180, 240, 300], necks=True,
                    note="drop", **common)
    ramp = RAMP[k]
    rings = 4 if ramp >= FOURTH_RING[z] else 3
    patch_big = 9 - 0.2 * (z - 1) + PATCH_TRIM.get(z, 0)  # easy zones have big groups
    patch = max(4, int(round(patch_big - 2.0 * ramp)))
    sp, where, extra = zone_specials(z, k, level)
    kw = dict(rings=rings, patch=patch, specials=sp, where=where, **common)
    if INNER.get(level):
        kw["innerPatch"] = INNER[level]
    if rings == 4:
        kw["holes"] = int(round(12 * (1.0 - RIM[z])))
    kw.update(extra)
    if k == 10:
        # The set piece of each zone.
        piece = ["spiral", "flower", "target", "spiral", "flower", "target", "spiral", "flower", "target", "spiral"][z - 1]
        if piece == "spiral":
            kw.update(style="sectors", sectors=2 * min(colours, 6), twist=25.0)
        elif piece == "flower":
            kw.update(style="patches", spokes=[30, 90, 150, 210, 270, 330], necks=True)
        else:
            kw.update(style="rings")
        kw["rings"] = 4
        kw["holes"] = int(round(12 * (1.0 - RIM[z])))
    elif k == 4:
        kw["holes"] = 2 + z // 2
    return Plan(level, **kw)


def write_table(table):
    path = os.path.join(ROOT, "content", "tables", "Level.json")
    with open(path, "w") as f:
        f.write("[\n")
        ids = sorted(table)
        for i, lid in enumerate(ids):
            f.write("  " + json.dumps(table[lid]) + ("," if i + 1 < len(ids) else "") + "\n")
        f.write("]\n")


def main():
    tune = os.environ.get("LEVELGEN_TRY")
    if tune:
        # Trial values for the tuning tables, as JSON: {"QUEUE": {"9": 8}, "INNER": {"95": 3}}
        tables = {"VARIANT": VARIANT, "INNER": INNER, "PATCH_TRIM": PATCH_TRIM, "PUNISH": PUNISH,
                  "HARDEST": HARDEST, "QUEUE": QUEUE, "RIM": RIM, "FOURTH_RING": FOURTH_RING}
        for name, values in json.loads(tune).items():
            if name not in tables:
                sys.exit("LEVELGEN_TRY: no table " + name)
            for key, v in values.items():
                tables[name][int(key)] = v
    for arg in sys.argv[1:]:
        # level=variant, to try other draws
        level, variant = arg.split("=")
        VARIANT[int(level)] = int(variant)
    table = read_table()
    zones = {}
    for level in range(1, LEVELS + 1):
        plan = plan_for(level, table[level])
        # The record follows the map: its queue and punishment count are the map's.
        table[level]["mShootBallCount"] = plan.queue
        table[level]["mAddBallCount"] = plan.punish
        zones.setdefault((level - 1) // ZONE * ZONE + 1, []).append(plan.build())
    for first, levels in zones.items():
        path = os.path.join(ROOT, "content", "levels", "zone_%d.json" % first)
        with open(path, "w") as f:
            f.write('{"levels": [\n')
            for i, lv in enumerate(levels):
                layout = lv.pop("layout")
                head = json.dumps(lv)[:-1]
                rows = []
                for r in range(N):
                    row = layout[r * N:(r + 1) * N]
                    if any(row):
                        rows.append((r, row))
                f.write("  " + head + ', "layout": [\n')
                lines = [", ".join("%3d" % v for v in layout[r * N:(r + 1) * N]) for r in range(N)]
                f.write(",\n".join("    " + l for l in lines))
                f.write("\n  ]}" + ("," if i + 1 < len(levels) else "") + "\n")
            f.write("]}\n")
    write_table(table)
    print("wrote", sum(len(v) for v in zones.values()), "levels in", len(zones), "lists")


if __name__ == "__main__":
    main()
