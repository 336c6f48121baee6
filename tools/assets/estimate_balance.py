#!/usr/bin/env python3
"""A rough, fast estimate of how the tables play, for first guesses only.

It plays whole runs (level 0 to 20) many times with a simplified model of a
combat: stamina and attack gauges, hit reactions that cut off an attack,
walking one square at a time (a plain breadth-first route instead of the
game's own search), the features and their spells, and the Fighter's level-up
and reward choice after every victory.  Hit points carry over from one combat
to the next; a defeat revives the Fighter and the level is tried again.
Actions are applied at once, in queue order, since combat time stands still
while they play.  Walking speed assumes a template factor of 1.

It is not the game: use it to see whether a change of the tables moves things
the right way, then confirm in the game itself.

Usage:
    python3 tools/assets/estimate_balance.py [--runs N] [--policy greedy|random] [--seed S]
"""

import argparse
import csv
import random
import sys
from collections import deque
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from check_encounters import BOSS_LEVEL, BOSS_ROW, search  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
DT = 1.0 / 30.0
GRID_W, GRID_H = 5, 3
STAMINA_MAX = 100.0
MOVE_SPEED = 1.7  # world units per second at a template factor of 1
SQUARE = 2.0  # world units between squares
SPELL_TIME = {"Haste": 6.0, "Slow": 6.0, "Frenzy": 4.0, "ManaShield": 3600.0, "Poison": 5.0}
MONSTER_PLACES = [(4, 2), (4, 1), (4, 0), (3, 2), (3, 1), (3, 0), (2, 2), (2, 1), (2, 0)]
# A sensible player's order of preference among the offered rewards; it is also the list of the features
# this model plays (a table with any other name is refused).
GREEDY = ["Health", "AttackDamage", "Attack", "SecondWind", "Shift", "ExtraAttack",
          "SurvivalInstinct", "ManaShield", "AbsorbBlood", "DisasterEcho", "Poison",
          "Punishment", "SpikeArmor", "Slow", "Haste", "Frenzy"]


def load(folder, name):
    with open(Path(folder) / f"{name}.csv", encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


class Creature:
    def __init__(self, name, party, hp, damage, stamina_speed, attack_time_max):
        self.name = name
        self.party = party
        self.hp_max_base = hp
        self.hp = hp
        self.damage = damage
        self.stamina_speed = stamina_speed
        self.attack_time_max = attack_time_max
        self.features = {"Attack": 0}
        self.reset_combat_state()

    def reset_combat_state(self):
        self.state = "Standing"
        self.stamina = 0.0
        self.attack_time = 0.0
        self.target = None
        self.square = None
        self.next_square = None
        self.pos = (0.0, 0.0)
        self.hitted_time = 0.0
        self.dead_time = 0.0
        self.spells = []
        self.turn = 0
        self.attack_count = 0
        self.removed = False


class Combat:
    def __init__(self, rng, feature_values, fighter, monsters):
        self.rng = rng
        self.values = feature_values
        self.fighter = fighter
        self.creatures = [fighter] + monsters
        self.party = [[fighter] if fighter.state != "Dead" else [], list(monsters)]
        self.queue = deque()
        self.result = None
        self.time = 0.0

    # Helpers -----------------------------------------------------------------
    def value(self, c, name):
        return self.values[name][c.features[name]]

    def roll(self, chance):
        return self.rng.randint(1, 100) <= chance

    def enemies(self, c):
        return self.party[1 - c.party]

    def allies(self, c):
        return self.party[c.party]

    def hp_max(self, c):
        return c.hp_max_base + (self.value(c, "Health") if "Health" in c.features else 0)

    def total_damage(self, c):
        d = c.damage + self.value(c, "Attack")
        if "AttackDamage" in c.features:
            d += self.value(c, "AttackDamage")
        return d

    def closed(self):
        out = set()
        for c in self.creatures:
            if not c.removed:
                if c.square:
                    out.add(c.square)
                if c.next_square:
                    out.add(c.next_square)
        return out

    def set_square(self, c, sq):
        c.square = sq
        c.next_square = None
        c.pos = (sq[0] * SQUARE, sq[1] * SQUARE)

    def path_step(self, a, b):
        blocked = self.closed() - {b}
        prev = {a: None}
        todo = deque([a])
        while todo:
            s = todo.popleft()
            if s == b:
                break
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    n = (s[0] + dx, s[1] + dy)
                    if (dx or dy) and 0 <= n[0] < GRID_W and 0 <= n[1] < GRID_H \
                            and n not in prev and n not in blocked:
                        prev[n] = s
                        todo.append(n)
        if b not in prev:
            return None
        s = b
        while prev[s] != a:
            s = prev[s]
        return s

    # Vitals ------------------------------------------------------------------
    def heal(self, c, v):
        c.hp = min(c.hp + v, self.hp_max(c))

    def take_damage(self, c, dmg):
        for sp in c.spells:
            if sp["kind"] == "ManaShield":
                s = sp["hp"]
                sp["hp"] = s - dmg
                dmg = max(dmg - s, 0)
                if sp["hp"] <= 0:
                    c.spells.remove(sp)
                break
        c.hp -= dmg
        if c.hp <= 0:
            c.hp = 0
            if c.state != "Dead":
                self.die(c)

    def die(self, c):
        self.reset_attack(c)
        c.spells = []
        c.state = "Dead"
        c.stamina = 0.0
        if c in self.allies(c):
            self.allies(c).remove(c)
        if self.result is None:
            if not self.party[1]:
                self.result = "Victory"
            elif not self.party[0]:
                self.result = "Defeat"
        en = self.enemies(c)
        if en:
            first = en[0]
            if "DisasterEcho" in first.features:
                self.queue.append(("DisasterEcho", first, c))
            if "AbsorbBlood" in first.features:
                self.queue.append(("AbsorbBlood", first, first))

    def reset_attack(self, c):
        c.attack_time = 0.0
        self.queue = deque(a for a in self.queue if not (a[0] == "Attack" and a[1] is c))

    def add_spell(self, c, kind, **fields):
        sp = {"kind": kind, "time": SPELL_TIME[kind], "ptime": 0.0}
        sp.update(fields)
        c.spells.append(sp)

    def first_ratio(self, c, kind):
        for sp in c.spells:
            if sp["kind"] == kind:
                return sp["ratio"]
        return 0.0

    # Turn cycle --------------------------------------------------------------
    def start_turn(self, c):
        if "Slow" in c.features and self.roll(30) and self.enemies(c):
            self.queue.append(("Slow", c, self.rng.choice(self.enemies(c))))
        if "Haste" in c.features and self.roll(30):
            self.queue.append(("Haste", c, self.rng.choice(self.allies(c))))
        en = self.enemies(c)
        c.target = self.rng.choice(en) if en else None
        self.respond(c)

    def respond(self, c):
        t = c.target
        if t is not None and not t.removed:
            if max(abs(t.square[0] - c.square[0]), abs(t.square[1] - c.square[1])) <= 1:
                c.state = "Attacking"
                return
            step = self.path_step(c.square, t.square)
            if step is not None:
                c.next_square = step
                c.state = "Moving"
                return
        self.end_turn(c)

    def end_turn(self, c):
        c.target = None
        c.stamina = 0.0
        c.attack_time = 0.0
        c.attack_count = 0
        if "SurvivalInstinct" in c.features and c.hp <= self.hp_max(c) * 0.5:
            self.queue.append(("SurvivalInstinct", c, c))
        if "SecondWind" in c.features:
            c.turn += 1
            if c.turn % 3 == 0:
                self.queue.append(("SecondWind", c, c))
        if "Punishment" in c.features and self.enemies(c) and self.roll(40):
            self.queue.append(("Punishment", c, self.rng.choice(self.enemies(c))))
        if c.state != "Dead":
            c.state = "Standing"

    def tick(self, c):
        if c.state == "Standing":
            m = 1.0 + self.first_ratio(c, "Slow") + self.first_ratio(c, "Haste") \
                + self.first_ratio(c, "Frenzy")
            c.stamina += m * DT * c.stamina_speed
            if c.stamina > STAMINA_MAX:
                c.stamina = STAMINA_MAX
                self.start_turn(c)
        elif c.state == "Moving":
            tx, ty = c.next_square[0] * SQUARE, c.next_square[1] * SQUARE
            dx, dy = tx - c.pos[0], ty - c.pos[1]
            d = (dx * dx + dy * dy) ** 0.5
            step = DT * MOVE_SPEED
            if d <= step:
                c.pos = (tx, ty)
            else:
                c.pos = (c.pos[0] + dx / d * step, c.pos[1] + dy / d * step)
                d -= step
            if ((tx - c.pos[0]) ** 2 + (ty - c.pos[1]) ** 2) ** 0.5 < 0.01:
                self.set_square(c, c.next_square)
                self.respond(c)
        elif c.state == "Attacking":
            m = 1.0 + (self.value(c, "Shift") * 0.01 if "Shift" in c.features else 0.0)
            c.attack_time += m * DT
            if c.attack_time > c.attack_time_max:
                c.attack_time = c.attack_time_max
                if c.target is None or c.target.removed:
                    self.end_turn(c)
                else:
                    self.queue.append(("Attack", c, c.target))
        elif c.state == "Hitted":
            c.hitted_time += DT
            if c.hitted_time > 0.5:
                c.hitted_time = 0.0
                if c.next_square:
                    c.state = "Moving"
                elif c.target is not None and not c.target.removed:
                    c.state = "Attacking"
                else:
                    c.state = "Standing"
        elif c.state == "Dead":
            c.dead_time += DT
            if c.dead_time > 2.0 and c is not self.fighter:
                c.removed = True
                if c in self.allies(c):
                    self.allies(c).remove(c)
        # Spells count down after the creature's own step.
        for sp in list(c.spells):
            sp["time"] -= DT
            gone = sp["time"] < 0
            if gone and sp in c.spells:
                c.spells.remove(sp)
            if sp["kind"] == "Poison":
                sp["ptime"] += DT
                if sp["ptime"] > 1.0:
                    sp["ptime"] -= 1.0
                    self.take_damage(c, sp["total"] // 5)

    # Actions -----------------------------------------------------------------
    def play(self, action):
        name, caster, target = action
        if name == "Attack":
            if target.state != "Dead":
                target.state = "Hitted"
                target.hitted_time = 0.0
                self.reset_attack(target)
            self.take_damage(target, self.total_damage(caster))
            if "SpikeArmor" in target.features:
                self.take_damage(caster, self.value(target, "SpikeArmor"))
            if target.state == "Dead" and "Frenzy" in caster.features:
                self.queue.append(("Frenzy", caster, caster))
            if target.state != "Dead" and "Poison" in caster.features:
                self.add_spell(target, "Poison", total=self.value(caster, "Poison"))
            extra = False
            if "ExtraAttack" in caster.features:
                caster.attack_count += 1
                if caster.attack_count < 2 and target.state != "Dead":
                    extra = self.roll(self.value(caster, "ExtraAttack"))
            if extra:
                caster.attack_time = 0.0
            else:
                self.end_turn(caster)
        elif name in ("SurvivalInstinct", "SecondWind", "AbsorbBlood"):
            self.heal(target, self.value(caster, name))
        elif name == "Punishment":
            self.take_damage(target, self.value(caster, name))
        elif name in ("Slow", "Haste", "Frenzy"):
            self.add_spell(target, name, ratio=self.value(caster, name) * 0.01)
        elif name == "ManaShield":
            self.add_spell(target, name, hp=self.value(caster, name))
        elif name == "DisasterEcho":
            v = self.value(caster, name)
            for c in list(self.allies(target)):
                if c is target:
                    continue
                dx, dy = c.pos[0] - target.pos[0], c.pos[1] - target.pos[1]
                if (dx * dx + dy * dy) ** 0.5 < 3.0:
                    self.take_damage(c, v)

    def run(self, limit=600.0):
        for c in self.creatures:
            if "ManaShield" in c.features and c.state != "Dead":
                self.queue.append(("ManaShield", c, c))
        while self.result is None and self.time < limit:
            while self.queue:
                self.play(self.queue.popleft())
                if self.result is not None:
                    break
            if self.result is not None:
                break
            for c in self.creatures:
                if not c.removed:
                    self.tick(c)
            self.time += DT
        return self.result or "Defeat"


class Run:
    def __init__(self, rng, monsters, features, policy):
        self.rng = rng
        self.monsters = monsters
        self.features = features
        self.values = {f["TypeName"]: [int(f[str(i)]) for i in range(5)] for f in features}
        self.xp = [int(m["XP"]) for m in monsters]
        self.policy = policy
        self.fighter = Creature("Fighter", 0, 12, 10, 45, 1.4)
        self.level = 0

    def hp_max(self):
        f = self.fighter
        return f.hp_max_base + (self.values["Health"][f.features["Health"]]
                                if "Health" in f.features else 0)

    def encounter(self, level):
        if level == BOSS_LEVEL:
            return [BOSS_ROW]
        cands, _, _ = search(self.xp, level)
        if not cands:
            return [0]
        return list(self.rng.choice(cands))

    def fight(self, level):
        f = self.fighter
        saved_hp = f.hp
        f.reset_combat_state()
        f.hp = saved_hp
        places = list(MONSTER_PLACES)
        self.rng.shuffle(places)
        mons = []
        for k, row in enumerate(self.encounter(level)):
            m = self.monsters[row]
            c = Creature(m["TypeName"], 1, int(m["HP"]), int(m["AttackDamage"]), 30, 1.8)
            c.reset_combat_state()
            mons.append(c)
        combat = Combat(self.rng, self.values, f, mons)
        combat.set_square(f, (0, 1))
        for k, c in enumerate(mons):
            combat.set_square(c, places[k])
        return combat.run()

    def reward(self):
        f = self.fighter
        cands = [x["TypeName"] for x in self.features
                 if x["TypeName"] not in f.features or f.features[x["TypeName"]] <= 3]
        if len(cands) < 3:
            return
        self.rng.shuffle(cands)
        offer = cands[:3]
        if self.policy == "greedy":
            pick = min(offer, key=GREEDY.index)
        else:
            pick = self.rng.choice(offer)
        if pick in f.features:
            f.features[pick] += 1
        else:
            f.features[pick] = 0

    def play(self, stats):
        f = self.fighter
        for level in range(21):
            tries = 0
            while True:
                tries += 1
                start_hp = f.hp
                outcome = self.fight(level)
                stats[level]["fights"] += 1
                stats[level]["start_hp"] += start_hp
                stats[level]["hp_max"] += self.hp_max()
                if outcome == "Victory":
                    break
                f.hp = self.hp_max()  # revived after a defeat
                if tries >= 50:
                    return
            stats[level]["first"] += 1 if tries == 1 else 0
            stats[level]["tries"] += tries
            stats[level]["won"] += 1
            # Level-up, then a reward.
            self.level += 1
            f.hp_max_base += self.rng.randint(1, 2)
            f.damage += self.rng.randint(0, 1)
            self.reward()
            f.hp = min(f.hp, self.hp_max())


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--runs", type=int, default=200)
    p.add_argument("--policy", choices=["greedy", "random"], default="greedy")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--tables", default=str(REPO / "assets"), help="folder of the two tables")
    args = p.parse_args(argv)
    monsters, features = load(args.tables, "Monster"), load(args.tables, "Feature")
    # A feature this model does not play would be taken as a reward that does nothing, and the estimate
    # would be wrong in silence: refuse the table instead.
    unknown = [row["TypeName"] for row in features if row["TypeName"] not in GREEDY]
    if unknown:
        print(f"estimate_balance: the feature table has features this model does not play: "
              f"{', '.join(unknown)} (teach it their rules and put them in GREEDY)", file=sys.stderr)
        return 2
    rng = random.Random(args.seed)
    keys = ("fights", "start_hp", "hp_max", "first", "tries", "won")
    stats = [{k: 0 for k in keys} for _ in range(21)]
    for _ in range(args.runs):
        Run(rng, monsters, features, args.policy).play(stats)
    print(f"{args.runs} runs, reward policy {args.policy}")
    print("level  first-try win  tries  hp at start / max")
    for level, s in enumerate(stats):
        if not s["won"]:
            print(f"{level:5d}  never won")
            continue
        print(f"{level:5d}  {100.0 * s['first'] / s['won']:12.0f}%  {s['tries'] / s['won']:5.2f}"
              f"  {s['start_hp'] / s['fights']:5.1f} / {s['hp_max'] / s['fights']:5.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
