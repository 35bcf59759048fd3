#!/usr/bin/python3
"""Makes the test photographs of this folder from the files Debian ships.

Usage: make_photos.py SKIMAGE_DATA MPL_SAMPLE_DATA
  SKIMAGE_DATA     skimage/data of python3-skimage (0.19.3-8)
  MPL_SAMPLE_DATA  mpl-data/sample_data of python-matplotlib-data (3.6.3-1)
Needs Debian's python3-pil. SOURCES.md says where each photo comes from.
"""
import os
import sys

from PIL import Image, ImageOps


def load(folder, name):
    return Image.open(os.path.join(folder, name)).convert('RGB')


def save(image, name):
    # No colour profile: the ones of the sources make libpng warn.
    image.save(name, optimize=True, icc_profile=None)


def panel(photo, centre, face_width, target_face, size):
    """Crops photo around centre so that a face face_width wide becomes
    target_face wide in a panel of size (width, height)."""
    scale = target_face / face_width
    crop_w, crop_h = size[0] / scale, size[1] / scale
    left = min(max(centre[0] - crop_w / 2, 0), photo.width - crop_w)
    top = min(max(centre[1] - crop_h * 0.4, 0), photo.height - crop_h)
    box = tuple(round(v) for v in (left, top, left + crop_w, top + crop_h))
    return photo.crop(box).resize(size, Image.LANCZOS)


def main(skimage_data, mpl_data):
    astronaut = load(skimage_data, 'astronaut.png')
    hopper = load(mpl_data, 'grace_hopper.jpg')
    save(astronaut.resize((384, 384), Image.LANCZOS), 'astronaut.png')
    save(hopper.resize((384, 450), Image.LANCZOS), 'hopper.png')
    save(load(skimage_data, 'chelsea.png'), 'chelsea.png')
    save(load(skimage_data, 'coffee.png').resize((450, 300), Image.LANCZOS), 'coffee.png')

    # Three faces side by side at three sizes, 640 x 360 (the tracker reduces
    # it to 426 x 240); the third is the astronaut mirrored.
    group = Image.new('RGB', (640, 360))
    size = (213, 360)
    group.paste(panel(astronaut, (224, 124), 100, 105, size), (0, 0))
    group.paste(panel(hopper, (258, 235), 207, 125, size), (213, 0))
    group.paste(panel(ImageOps.mirror(astronaut), (288, 124), 100, 72, (214, 360)), (426, 0))
    save(group, 'group.png')


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
