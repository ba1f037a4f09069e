"""The free trial minutes a teacher has with each student, shared by the
student records and the lesson check."""

TRIAL_TOTAL_MINUTES = 30


def trial_minutes(uid):
    """The free trial minutes the teacher still has with the student: every
    other demo student has all of them left, the rest none."""
    return TRIAL_TOTAL_MINUTES if uid % 2 else 0
