/* A stable qsort for libimagequant in the Windows build.
 *
 * libimagequant sorts colours whose keys can be equal. glibc's qsort is a merge
 * sort, so equal elements keep their order; the Windows C runtime's is not, and
 * the palettes and pixels would then differ from the Linux build's. The library's
 * files are compiled with -Dqsort=corvanta_stable_qsort: every stable sort gives
 * the same order, that of the Linux build.
 */
#include <stdlib.h>
#include <string.h>

/* Sorts n elements of `size` bytes at `base`, using `scratch` (as large) on the way. */
static void merge_sort(char* base, size_t n, size_t size, int (*compare)(const void*, const void*),
                       char* scratch) {
    if (n < 2) return;
    size_t left_count = n / 2;
    size_t right_count = n - left_count;
    char* left = base;
    char* right = base + left_count * size;
    merge_sort(left, left_count, size, compare, scratch);
    merge_sort(right, right_count, size, compare, scratch);

    char* out = scratch;
    while (left_count > 0 && right_count > 0) {
        /* On a tie the left (earlier) element goes first: the sort is stable. */
        if (compare(left, right) <= 0) {
            memcpy(out, left, size);
            left += size;
            --left_count;
        } else {
            memcpy(out, right, size);
            right += size;
            --right_count;
        }
        out += size;
    }
    memcpy(out, left, left_count * size);
    /* What is left of the right half is already in place. */
    memcpy(base, scratch, (n - right_count) * size);
}

void corvanta_stable_qsort(void* base, size_t n, size_t size, int (*compare)(const void*, const void*)) {
    if (n < 2 || size == 0) return;
    char* scratch = malloc(n * size);
    if (!scratch) abort();
    merge_sort(base, n, size, compare, scratch);
    free(scratch);
}
