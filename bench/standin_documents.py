"""Stand-in documents of many frames of Vietnamese text, and the script the
sidecar sends to capture them, for the benchmarks that run the real host."""

import json
import os
import random

WORDS = ("Việt Nam là một quốc gia nằm ở phía đông bán đảo Đông Dương thuộc khu vực "
         "Đông Nam Á với diện tích khoảng nghìn ki lô mét vuông dân số hơn triệu người "
         "tiếng nói chính thức của những năm gần đây kinh tế phát triển nhanh chóng thành "
         "phố Hà Nội Hồ Chí Minh Đà Nẵng Huế biển núi sông Mê Kông lúa gạo cà phê phở bánh "
         "mì áo dài văn hoá lịch sử truyền thống giáo dục khoa học nghệ thuật").split()


def frame_text(rng, size):
    """About `size` bytes of words in paragraphs ended by CR, with one U+0003
    (a forced line break), as Illustrator keeps a frame's contents."""
    words, length, in_paragraph = [], 0, 0
    while length < size:
        word = rng.choice(WORDS)
        in_paragraph += 1
        if in_paragraph == 12:
            word, in_paragraph = word + ".\r", 0
        elif length < size // 2 <= length + len(word.encode()) + 1:
            word += "\u0003"
        words.append(word)
        length += len(word.encode()) + 1
    return " ".join(words)


def document(frames, frame_bytes):
    """A document of `frames` unnamed frames of about `frame_bytes` each."""
    rng = random.Random(frames)
    return {"name": f"Benchmark {frames}.ai", "fullName": f"/docs/Benchmark {frames}.ai",
            "layers": [{"id": "text", "name": "N\u1ed9i dung"}],
            "frames": [{"id": f"f{i}", "layer": "text", "contents": frame_text(rng, frame_bytes)}
                       for i in range(frames)]}


def write_document(directory, frames, frame_bytes):
    path = os.path.join(directory, f"benchmark-{frames}.json")
    with open(path, "w", encoding="utf-8") as file:
        json.dump(document(frames, frame_bytes), file, ensure_ascii=False)
    return path


def capture_script(scripts_directory):
    """The text the sidecar sends to DoJavaScript for capture_document_frames."""
    def read(name):
        with open(os.path.join(scripts_directory, name + ".js"), encoding="utf-8") as file:
            return file.read()
    return ("(function () {\n" + read("prelude") + "\n" + read("getFrames") +
            "\nreturn encode(getFrames());\n}());\n")
