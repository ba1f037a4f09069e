#pragma once

// After a lesson the summary and the rating (or the bill) are open at once, both
// waiting for the teacher: they stand beside each other, the summary on the left,
// instead of one centred over the other.
void PlaceAfterLessonWindows();
