"""The seeded fault-injection test, a handful of seeds: each a countdown of the real program with
two or three faults at random moments, judged by one oracle (harness.faults). Any number more:
scripts/faults. COUNTDECK_FAULT_SEEDS (blank-separated) picks other seeds."""
import os
import unittest

from harness import BINARY
from harness.faults import make_schedule, run_seed

# Fixed, so that a failure here replays with `scripts/faults --seed S`.
SEEDS = [int(s) for s in os.environ.get("COUNTDECK_FAULT_SEEDS", "1 2 3 4").split()]


class SeededFaults(unittest.TestCase):
    def test_a_schedule_is_the_same_for_its_seed_and_within_its_bounds(self):
        for seed in range(200):
            schedule = make_schedule(seed)
            self.assertEqual(schedule, make_schedule(seed))
            self.assertTrue(20 <= schedule["seconds"] <= 45)
            faults = len(schedule["events"]) + (schedule["logind"] != {
                "answer": "yes", "after": 0.0, "present": True})
            self.assertIn(faults, (2, 3), schedule)

    def test_seeds_keep_the_oracle(self):
        for seed in SEEDS:
            with self.subTest(seed=seed):
                self.assertEqual(run_seed(seed, BINARY), [], f"seed {seed}")


if __name__ == "__main__":
    unittest.main()
